/*
 * Keeps one pixel offset as the wheel's position and derives the centre number from it. Drags,
 * wheel notches, arrow keys and assistive actions end in setOffset, which alone changes offset and
 * value and reports a new value. A drag and setValue reach it directly, steps and snaps through
 * animateTo and the animation's ticks. Drag and animation exclude each other: a press stops the
 * animation, and step does nothing during a drag. Painting asks itemLook how each nearby number is
 * projected.
 */
#include "toolkit/number_wheel.h"

#include "toolkit/accessible_control.h"
#include "toolkit/theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int centreFontSize = 22;
constexpr int otherFontSize = 16;
constexpr int notch = 120; // angleDelta() of one mouse wheel notch

// An event without a device counts as a mouse; a type not listed, such as a stylus, does not drag.
bool dragsTheWheel(const QMouseEvent* event) {
    // Mouse and finger (Qt turns touches into mouse events); a pen's synthesized mouse events do not.
    const QPointingDevice* device = event->pointingDevice();
    if (!device)
        return true;
    switch (device->type()) {
    case QInputDevice::DeviceType::Mouse:
    case QInputDevice::DeviceType::TouchPad: // its clicks and drags are the mouse pointer's
    case QInputDevice::DeviceType::TouchScreen:
        return true;
    default:
        return false;
    }
}

// Holds no state of its own and reads the wheel on each query. Setting the value jumps there at
// once, while the increase and decrease actions turn the wheel with the animation.
class AccessibleNumberWheel : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleNumberWheel(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::SpinBox) {}

    NumberWheel* wheel() const { return static_cast<NumberWheel*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the second base class is needed before the pointer becomes void*, as that
        // base lies at a different address than the object's first one.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value)
            return QString::number(wheel()->value());
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return wheel()->value(); }
    void setCurrentValue(const QVariant& value) override { wheel()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return wheel()->maximum(); }
    QVariant minimumValue() const override { return wheel()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << increaseAction() << decreaseAction();
        return names + QAccessibleWidget::actionNames();
    }

    // Enabled is checked again here because step() itself does not look at it.
    void doAction(const QString& actionName) override {
        if (!widget()->isEnabled())
            return;
        if (actionName == increaseAction())
            wheel()->step(1);
        else if (actionName == decreaseAction())
            wheel()->step(-1);
        else
            QAccessibleWidget::doAction(actionName);
    }
};

} // namespace

NumberWheel::ItemLook NumberWheel::itemLook(qreal distance) {
    // The items lie on a cylinder whose axis is parallel to the screen; distance is an arc length on
    // it. Turning by an angle moves an item up or down by the sine, flattens it by the cosine and
    // takes it away from the eye, where the perspective shrinks it further.
    const qreal radius = wheelHeight * diameterRatio / 2;
    // The radius is 112.5, so the neighbour at distance 40 is turned by 0.356 radians: it lands
    // about 38.4 below the centre, scaled 0.98 wide and 0.92 high, at opacity 0.88. From a quarter
    // turn, about 177 pixels, an item faces away and is not drawn.
    const qreal angle = distance / radius;
    if (std::abs(angle) >= std::numbers::pi / 2)
        return {false, 0, 0, 0, 0};
    const qreal cosine = std::cos(angle);
    const qreal depth = radius * (1 - cosine);
    const qreal shrink = 1 / (1 + perspective * depth);
    return {true, radius * std::sin(angle) * shrink, shrink, cosine * shrink, cosine * cosine};
}

NumberWheel::NumberWheel(int itemCount, QWidget* parent)
    : QWidget(parent)
    , m_itemCount(std::max(1, itemCount)) {
    // The factory must be in place before the accessible name is set, as that change can make Qt
    // build its own interface.
    AccessibleControl::setFactory(this, [](QWidget* w) { return new AccessibleNumberWheel(w); });
    setAccessibleName(QStringLiteral("숫자 선택"));
    setObjectName(QStringLiteral("numberWheel"));
    setFixedSize(wheelWidth, wheelHeight);
    setFocusPolicy(Qt::StrongFocus);
    m_animation.setDuration(snapDurationMs);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& offset) { setOffset(offset.toReal()); });
}

bool NumberWheel::isMoving() const {
    return m_dragging || m_animation.state() == QAbstractAnimation::Running;
}

// Animation and drag are ended first, so that no later tick or mouse move overrides the value.
// Value 30 of 30 gives offset 1160.
void NumberWheel::setValue(int value) {
    m_animation.stop();
    m_dragging = false;
    setOffset((std::clamp(value, minimum(), maximum()) - 1) * qreal(itemExtent));
}

// Counting from the animation's end keeps quick presses from getting lost: on item 5 (offset 160)
// a first step heads for 200, and a second one during the movement heads for 240, item 7.
void NumberWheel::step(int steps) {
    if (m_dragging)
        return;
    const qreal from =
        m_animation.state() == QAbstractAnimation::Running ? m_animation.endValue().toReal() : m_offset;
    const qreal item = std::round(from / itemExtent) + steps;
    animateTo(item * itemExtent);
}

// The centre changes halfway between items: offset 59 still gives 2, offset 60 gives 3. m_value is
// stored before the signal, so a slot reads the new number. A jump over several items emits once,
// with the final one.
void NumberWheel::setOffset(qreal offset) {
    m_offset = std::clamp(offset, 0.0, maxOffset());
    update();
    const int centre = int(std::lround(m_offset / itemExtent)) + 1;
    if (centre == m_value)
        return;
    m_value = centre;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_value);
        QAccessible::updateAccessibility(&event);
    }
    emit valueChanged(m_value);
}

void NumberWheel::animateTo(qreal target) {
    target = std::clamp(target, 0.0, maxOffset());
    m_animation.stop();
    // qFuzzyCompare is unreliable when a side is 0, which is the first item's offset, hence the
    // added 1. A wheel already at its target needs no animation.
    if (qFuzzyCompare(1 + target, 1 + m_offset)) {
        setOffset(target);
        return;
    }
    m_animation.setStartValue(m_offset);
    m_animation.setEndValue(target);
    m_animation.start();
}

void NumberWheel::snap() {
    animateTo(std::round(m_offset / itemExtent) * itemExtent);
}

void NumberWheel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QFont centreFont = Theme::font(centreFontSize, 700);
    const QFont otherFont = Theme::font(otherFontSize, 400);
    const qreal middle = height() / 2.0;
    const QRectF itemRect(-width() / 2.0, -itemExtent / 2.0, width(), itemExtent);
    // Only the items that can be on the visible half of the cylinder.
    const qreal reach = wheelHeight * diameterRatio / 2 * std::numbers::pi / 2;
    // At offset 400 this gives indexes 5 to 15. Rounding outwards can include items just past the
    // edge, like these two at distance 200, which the visible check then drops.
    const int first = std::max(0, int(std::floor((m_offset - reach) / itemExtent)));
    const int last = std::min(m_itemCount - 1, int(std::ceil((m_offset + reach) / itemExtent)));
    for (int index = first; index <= last; ++index) {
        const ItemLook look = itemLook(index * itemExtent - m_offset);
        if (!look.visible)
            continue;
        const bool centre = index + 1 == m_value;
        painter.save();
        // Moving the origin to the item's centre before scaling makes the text shrink about its
        // own middle, since itemRect is centred on the origin.
        painter.translate(width() / 2.0, middle + look.centreY);
        painter.scale(look.scaleX, look.scaleY);
        painter.setOpacity(look.opacity);
        painter.setFont(centre ? centreFont : otherFont);
        painter.setPen(QColor(centre ? Greens::shade500 : Greys::shade500));
        painter.drawText(itemRect, Qt::AlignCenter, QString::number(index + 1));
        painter.restore();
    }

    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(QColor(Theme::brandColor), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

// Catches a moving wheel where it stands, since the drag starts from the current offset. Refused
// presses are ignored so that the parent can have them.
void NumberWheel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragsTheWheel(event)) {
        event->ignore();
        return;
    }
    m_animation.stop();
    m_dragging = true;
    m_dragStartY = event->position().y();
    m_dragStartOffset = m_offset;
    event->accept();
}

// The offset is worked out from the press, not from the last move. Pressed at y 100 with offset
// 80, a move to y 70 gives 110, value 4. Pulling past an end and back therefore returns to the
// same place under the pointer.
void NumberWheel::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // The items follow the pointer: dragging up brings the larger numbers to the centre.
    setOffset(m_dragStartOffset + m_dragStartY - event->position().y());
    event->accept();
}

// Another button's release leaves the drag going. After setValue has ended a drag, the release
// finds nothing to snap.
void NumberWheel::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_dragging = false;
    snap();
    event->accept();
}

void NumberWheel::wheelEvent(QWheelEvent* event) {
    if (m_dragging) {
        event->accept();
        return;
    }
    // Fine-grained wheels and touchpads send parts of a notch; an item per whole notch.
    m_wheelDelta += event->angleDelta().y();
    // Division truncates towards zero and the rest is kept with its sign: a delta of 150 makes one
    // notch and leaves 30, -150 makes -1 and leaves -30.
    const int notches = m_wheelDelta / notch;
    m_wheelDelta -= notches * notch;
    // Turning the wheel away from oneself scrolls up, towards the smaller numbers.
    if (notches != 0)
        step(-notches);
    event->accept();
}

void NumberWheel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        step(-1);
        return;
    case Qt::Key_Down:
        step(1);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void NumberWheel::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

// The focus ring is drawn from hasFocus(), so losing focus has to repaint to clear it.
void NumberWheel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}
