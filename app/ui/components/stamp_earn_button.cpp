#include "app/ui/components/stamp_earn_button.h"

#include "app/ui/components/desk_colors.h"
#include "toolkit/focus_keeping.h"
#include "toolkit/icons.h"
#include "toolkit/progress_ring.h"
#include "toolkit/theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
constexpr qreal paddingX = 16;
constexpr qreal buttonHeight = 40;
constexpr qreal figure = 18; // the icon, or the ring in its place
constexpr qreal figureGap = 8;
constexpr qreal radius = 10;

const QString idleText = QStringLiteral("스탬프 적립");
const QString earningText = QStringLiteral("적립 중...");

QFont labelFont() {
    return Theme::font(14, 600);
}
} // namespace

StampEarnButton::StampEarnButton(QWidget* parent)
    : ShrinkableWidget(parent)
    , m_ring(new ProgressRing(Qt::white, static_cast<int>(figure), this)) {
    // As wide as the wider of the two labels, so the header does not jump when a grant starts.
    const QFontMetricsF metrics(labelFont());
    m_idleTextWidth = metrics.horizontalAdvance(idleText);
    m_earningTextWidth = metrics.horizontalAdvance(earningText);
    m_natural = QSize(static_cast<int>(std::ceil(2 * paddingX + figure + figureGap +
                                                 std::max(m_idleTextWidth, m_earningTextWidth))),
                      static_cast<int>(buttonHeight));
    setObjectName(QStringLiteral("stampEarnButton"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_ring->hide();
    showEarning();
}

void StampEarnButton::setEarning(bool earning) {
    if (earning != m_earning) {
        m_earning = earning;
        showEarning();
    }
}

void StampEarnButton::showEarning() {
    const QString& text = m_earning ? earningText : idleText;
    setText(text);
    setAccessibleName(text);
    setEnabledKeepingFocus(this, !m_earning);
    m_ring->setVisible(m_earning);
    relayout();
}

void StampEarnButton::placeParts() {
    const int diameter = std::max(1, scaledLength(figure, scale()));
    m_ring->setDiameter(diameter);
    m_ring->move(scaledLength(figureLeft(), scale()), (height() - diameter) / 2);
}

qreal StampEarnButton::textWidth() const {
    return m_earning ? m_earningTextWidth : m_idleTextWidth;
}

qreal StampEarnButton::figureLeft() const {
    // Figure and label centred together.
    return (naturalSize().width() - (figure + figureGap + textWidth())) / 2;
}

void StampEarnButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale(), scale());
    const QSize natural = naturalSize();
    QColor face(DeskColors::stampOrange);
    if (m_earning) {
        face.setAlphaF(0.5f);
    } else if (isDown()) {
        face = face.darker(115);
    } else if (underMouse()) {
        face = face.darker(106);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(0, 0, natural.width(), natural.height()), radius, radius);

    const qreal left = figureLeft();
    if (!m_earning) {
        const int side = std::max(1, scaledLength(figure, scale()));
        if (m_icon.isNull() || m_icon.width() != qRound(side * m_icon.devicePixelRatio())) {
            // Drawing the glyph costs more than the rest of the button: only when its size changes.
            m_icon = Icons::pixmap(QStringLiteral("add_circle_outline"), Qt::white, side);
        }
        painter.drawPixmap(QRectF(left, (buttonHeight - figure) / 2, figure, figure), m_icon, m_icon.rect());
    }
    painter.setPen(Qt::white);
    painter.setFont(labelFont());
    painter.drawText(QRectF(left + figure + figureGap, 0, textWidth() + 1, buttonHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
