/*
 * Draws one rail destination and turns keys into clicks or focus moves. The button never selects
 * itself: its clicked signal goes out and its owner answers with setSelected, which repaints and
 * tells assistive technology. The paint code reads that selected flag together with the hover,
 * pressed and focus states.
 */
#include "toolkit/navigation_rail_destination.h"

#include "toolkit/accessible_control.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int glyphSize = 24;
constexpr QSize indicatorSize(56, 32);
constexpr int indicatorTop = 8;
constexpr int labelGap = 4;
constexpr int labelHeight = 16;

} // namespace

NavigationRailDestination::NavigationRailDestination(const QString& label, const QString& iconName,
                                                     const QString& selectedIconName, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_selectedIconName(selectedIconName) {
    // Qt would present it as a plain button; described first, before a name change makes Qt build
    // its own interface.
    AccessibleControl::describe(this,
                                {.role = QAccessible::PageTab, .selected = [this] { return isSelected(); }});
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(itemWidth, itemHeight);
}

// The early return matters because the rail calls this on all its destinations for each selection;
// unchanged ones neither repaint nor announce anything. The flag is stored before the
// notification, since the accessible description reads it back through isSelected().
void NavigationRailDestination::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    AccessibleControl::notifySelectionChanged(this);
}

QSize NavigationRailDestination::sizeHint() const {
    return {itemWidth, itemHeight};
}

QColor NavigationRailDestination::selectedColor() {
    return QColor(Theme::brandColor);
}

QColor NavigationRailDestination::unselectedColor() {
    return QColor(Greys::shade600);
}

QColor NavigationRailDestination::indicatorColor() {
    QColor color = selectedColor();
    color.setAlphaF(0.10f);
    return color;
}

void NavigationRailDestination::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isSelected();
    const QColor content = selected ? selectedColor() : unselectedColor();

    // With the 80 pixel width the pill spans x 12 to 68 and y 8 to 40. The icon is centred in it
    // at (28, 12), and the label starts 4 below it, at y 44.
    const QRectF indicator(QPointF((width() - indicatorSize.width()) / 2.0, indicatorTop), indicatorSize);
    const qreal radius = indicatorSize.height() / 2.0;
    painter.setPen(Qt::NoPen);
    if (selected) {
        painter.setBrush(indicatorColor());
        painter.drawRoundedRect(indicator, radius, radius);
    }
    // The hover or press layer goes over the indicator and under the icon, and also appears on an
    // unselected destination. Pressed wins over hovered.
    if (isDown() || underMouse()) {
        QColor layer(Theme::textColor);
        layer.setAlphaF(isDown() ? 0.10f : 0.08f);
        painter.setBrush(layer);
        painter.drawRoundedRect(indicator, radius, radius);
    }
    // The window attribute tells that focus was last moved by keyboard, so a mouse click alone
    // does not bring up the ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(selectedColor(), 2));
        painter.drawRoundedRect(indicator.adjusted(-2, -2, 2, 2), radius + 2, radius + 2);
    }

    const QPixmap icon =
        Icons::pixmap(selected ? m_selectedIconName : m_iconName, content, glyphSize, devicePixelRatioF());
    const QPointF iconTopLeft = indicator.center() - QPointF(glyphSize / 2.0, glyphSize / 2.0);
    painter.drawPixmap(iconTopLeft, icon);

    const QFont labelFont = Theme::font(12, selected ? 600 : 500);
    const QRectF labelRect(0, indicator.bottom() + labelGap, width(), labelHeight);
    painter.setFont(labelFont);
    painter.setPen(content);
    const QString shown = QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, width() - 8);
    painter.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop, shown);
}

void NavigationRailDestination::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Holding the key down gives one click; the repeats are swallowed by the return below.
        if (!event->isAutoRepeat())
            animateClick();
        return;
    case Qt::Key_Up:
        moveFocus(-1);
        return;
    case Qt::Key_Down:
        moveFocus(1);
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

// Children come in the order they were added, which is the rail's order from top to bottom. There
// is no wrapping: Up on the first gives -1 and Down on the last gives size(), and both leave the
// focus where it is.
void NavigationRailDestination::moveFocus(int step) {
    if (!parentWidget())
        return;
    const QList<NavigationRailDestination*> siblings =
        parentWidget()->findChildren<NavigationRailDestination*>(Qt::FindDirectChildrenOnly);
    const qsizetype next = siblings.indexOf(this) + step;
    if (next >= 0 && next < siblings.size())
        siblings[next]->setFocus(Qt::TabFocusReason);
}
