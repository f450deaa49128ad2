#include "app/ui/components/centred_notice.h"

#include "app/ui/components/centred_label.h"
#include "toolkit/icons.h"
#include "toolkit/progress_ring.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QVBoxLayout>

CentredNotice* CentredNotice::withIcon(const QString& iconName, QColor iconColor, int iconSize,
                                       QColor textColor, QWidget* parent) {
    return new CentredNotice(Icons::label(iconName, iconColor, iconSize), textColor, parent);
}

CentredNotice* CentredNotice::withProgress(QColor textColor, QWidget* parent) {
    return new CentredNotice(new ProgressRing(QColor(Theme::brandColor), 36), textColor, parent);
}

CentredNotice::CentredNotice(QWidget* figure, QColor textColor, QWidget* parent)
    : QWidget(parent)
    , m_text(centredLabel(QString(), QStringLiteral("noticeText"), Theme::font(14), textColor, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch();
    figure->setParent(this);
    layout->addWidget(figure, 0, Qt::AlignHCenter);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_text);
    layout->addStretch();
}

void CentredNotice::setText(const QString& text) {
    m_plain = text;
    renderText();
}

void CentredNotice::setLineHeight(qreal factor) {
    m_lineHeight = factor;
    renderText();
}

void CentredNotice::renderText() {
    m_text->setVisible(!m_plain.isEmpty());
    m_text->setAccessibleName(m_plain);
    if (m_lineHeight == 1.0) {
        m_text->setTextFormat(Qt::PlainText);
        m_text->setText(m_plain);
        return;
    }
    // Line spacing needs rich text; the text is escaped, so it still reads as plain text.
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(QStringLiteral("<div style=\"line-height:%1%;\">%2</div>")
                        .arg(qRound(m_lineHeight * 100))
                        .arg(m_plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
}
