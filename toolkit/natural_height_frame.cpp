#include "toolkit/natural_height_frame.h"

#include <QEvent>

NaturalHeightFrame::NaturalHeightFrame(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content) {
    m_content->setParent(this);
    m_content->installEventFilter(this);
    place();
}

int NaturalHeightFrame::contentHeight() const {
    if (!m_content) {
        return 0;
    }
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width())
                                          : m_content->sizeHint().height();
}

QSize NaturalHeightFrame::sizeHint() const {
    return m_content ? m_content->sizeHint() : QSize();
}

QSize NaturalHeightFrame::minimumSizeHint() const {
    return {0, 0};
}

void NaturalHeightFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool NaturalHeightFrame::eventFilter(QObject* watched, QEvent* event) {
    // The content's texts or parts changed what it needs.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void NaturalHeightFrame::place() {
    if (!m_content) {
        return;
    }
    const int height = contentHeight();
    // Negative when the frame is lower: as much is cut at the top as at the bottom.
    m_content->setGeometry(0, (this->height() - height) / 2, width(), height);
}
