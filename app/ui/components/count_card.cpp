#include "app/ui/components/count_card.h"

#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal paddingX = 14;
constexpr qreal cardHeight = 40;
constexpr qreal labelGap = 8;
constexpr qreal radius = 10;

QFont labelFont() {
    return Theme::font(13, 500);
}
QFont countFont() {
    return Theme::font(16, 700);
}
} // namespace

CountCard::CountCard(QColor color, QString label, QWidget* parent)
    : ShrinkableWidget(parent)
    , m_color(color)
    , m_label(std::move(label))
    , m_labelWidth(QFontMetricsF(labelFont()).horizontalAdvance(m_label)) {
    // Read as its label and count, not as a nameless pane.
    AccessibleControl::describe(this, {.role = QAccessible::StaticText});
    setCount(0);
}

void CountCard::setCount(int count) {
    if (count == m_count) {
        return;
    }
    m_count = count;
    setAccessibleName(m_label + QLatin1Char(' ') + QString::number(count));
    // Measured once per count, not on every layout pass.
    const qreal text =
        m_labelWidth + labelGap + QFontMetricsF(countFont()).horizontalAdvance(QString::number(count));
    m_natural = QSize(static_cast<int>(std::ceil(text + 2 * paddingX)), static_cast<int>(cardHeight));
    relayout();
}

void CountCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale(), scale());
    const QSize natural = naturalSize();
    QColor fill = m_color;
    fill.setAlphaF(0.10f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0, 0, natural.width(), natural.height()), radius, radius);

    painter.setPen(m_color);
    painter.setFont(labelFont());
    painter.drawText(QRectF(paddingX, 0, m_labelWidth, cardHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     m_label);
    painter.setFont(countFont());
    painter.drawText(QRectF(paddingX + m_labelWidth + labelGap, 0, natural.width(), cardHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_count));
}
