#include "toolkit/natural_height_frame.h"

#include "toolkit/theme.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

NaturalHeightFrame::NaturalHeightFrame(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
    , m_page(new QWidget)
    , m_content(content) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(Theme::thinScrollBars());
    // The page and the viewport show what lies behind the frame.
    viewport()->setAutoFillBackground(false);
    m_page->setAutoFillBackground(false);
    // Sized here, not by the scroll area: it must never be squeezed to the viewport's height.
    setWidgetResizable(false);
    setWidget(m_page);
    m_content->setParent(m_page);
    m_content->installEventFilter(this);
    m_bringIntoView.setSingleShot(true);
    m_bringIntoView.setInterval(0);
    connect(&m_bringIntoView, &QTimer::timeout, this, [this] {
        if (m_keptInView) {
            ensureWidgetVisible(m_keptInView, 0, 0);
        }
    });
    // Whenever the part that does not fit changes; until then, someone may scroll.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &NaturalHeightFrame::showMiddle);
    place();
}

void NaturalHeightFrame::setKeptInView(QWidget* widget) {
    m_keptInView = widget;
    showMiddle();
}

void NaturalHeightFrame::showMiddle() {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue((bar->minimum() + bar->maximum()) / 2);
    if (m_keptInView) {
        // Once the content has laid its parts out at the new size.
        m_bringIntoView.start();
    }
}

int NaturalHeightFrame::contentHeight() const {
    if (!m_content) {
        return 0;
    }
    const int width = viewport()->width();
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
}

QSize NaturalHeightFrame::sizeHint() const {
    return m_content ? m_content->sizeHint() : QSize();
}

QSize NaturalHeightFrame::minimumSizeHint() const {
    return {0, 0};
}

bool NaturalHeightFrame::viewportEvent(QEvent* event) {
    // The viewport also changes size when the scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        place();
    }
    return QScrollArea::viewportEvent(event);
}

bool NaturalHeightFrame::eventFilter(QObject* watched, QEvent* event) {
    // The content's texts or parts changed what it needs.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        place();
    }
    return QScrollArea::eventFilter(watched, event);
}

void NaturalHeightFrame::place() {
    if (!m_content) {
        return;
    }
    const int width = viewport()->width();
    const int height = contentHeight();
    const int pageHeight = std::max(height, viewport()->height());
    m_page->resize(width, pageHeight);
    m_content->setGeometry(0, (pageHeight - height) / 2, width, height);
}
