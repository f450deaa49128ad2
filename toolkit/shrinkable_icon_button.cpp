#include "toolkit/shrinkable_icon_button.h"

#include "toolkit/icons.h"

#include <QPainter>

ShrinkableIconButton::ShrinkableIconButton(const QString& iconName, QColor color, int iconSize, int diameter,
                                           const QString& toolTip, QWidget* parent)
    : ShrinkableWidget(parent)
    , m_iconName(iconName)
    , m_color(color)
    , m_iconSize(iconSize)
    , m_diameter(diameter) {
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setScale(1.0);
}

void ShrinkableIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus()) {
        QColor highlight = m_color;
        highlight.setAlphaF(isDown() ? 0.12f : 0.08f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlight);
        painter.drawEllipse(rect());
    }
    // Drawn at the device pixel size of the scaled icon, so it stays sharp at any scale.
    const int side = std::max(1, scaledLength(m_iconSize, scale()));
    QColor color = m_color;
    if (!isEnabled()) {
        color.setAlphaF(0.38f);
    }
    if (m_icon.isNull() || m_iconSide != side || m_iconColor != color) {
        // Drawing a glyph costs more than the rest of the button: only when its size or state changes.
        m_icon = Icons::pixmap(m_iconName, color, side);
        m_iconSide = side;
        m_iconColor = color;
    }
    const QPixmap& icon = m_icon;
    const QRect target((width() - side) / 2, (height() - side) / 2, side, side);
    painter.drawPixmap(target, icon);
}
