#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A rotating wheel of the whole numbers 1 to itemCount(), one item every itemExtent pixels, drawn on
// a cylinder seen slightly in perspective: items shrink and fade as they turn away from the centre.
// The centre item is the value: size 22, bold, green (Greens::shade500); the others size 16, regular,
// grey (Greys::shade500). The background is left to the parent. Its objectName is "numberWheel".
//
//     auto* wheel = new NumberWheel(30, parent);   // 80 x 150, standing on 1
//     connect(wheel, &NumberWheel::valueChanged, ...);
//     int chosen = wheel->value();                 // valid at any time, even while it moves
//
// A person turns it by dragging it with the mouse or a finger (a pen does not drag it), by the mouse
// wheel (one item per notch) or, while it has focus, with the up and down arrows. After a drag it
// snaps to the nearest whole item with a short animation. It never goes before the first item or
// past the last. value() is always the item at the centre, also halfway through a drag or an
// animation, and valueChanged() follows it as items pass the centre.
//
// Assistive technology sees a spin box named "숫자 선택" (set a better accessible name where the
// number has a meaning) whose value is the number, with increase and decrease actions.
class NumberWheel : public QWidget {
    Q_OBJECT

public:
    static constexpr int itemExtent = 40;
    static constexpr int wheelWidth = 80;
    static constexpr int wheelHeight = 150;
    // The cylinder's diameter relative to the wheel's height.
    static constexpr qreal diameterRatio = 1.5;
    // How strongly items further from the eye shrink; 0 is a flat projection.
    static constexpr qreal perspective = 0.003;
    static constexpr int snapDurationMs = 200;

    // How an item is drawn at a distance (in pixels along the wheel, before projection) from the centre.
    struct ItemLook {
        bool visible;
        qreal centreY; // from the wheel's vertical centre, downwards
        qreal scaleX;
        qreal scaleY;
        qreal opacity;
    };
    static ItemLook itemLook(qreal distance);

    // itemCount is at least 1.
    explicit NumberWheel(int itemCount, QWidget* parent = nullptr);

    int itemCount() const { return m_itemCount; }
    int minimum() const { return 1; }
    int maximum() const { return m_itemCount; }

    int value() const { return m_value; }
    // Stands the wheel on value at once (clamped to 1..itemCount()), ending any movement.
    void setValue(int value);
    // Turns the wheel by steps items (negative: towards 1) with the short animation, from where a
    // movement under way was heading.
    void step(int steps);

    // How far the wheel has turned, in pixels: 0 on the first item, (n - 1) * itemExtent on item n.
    qreal offset() const { return m_offset; }
    // Dragged or animating.
    bool isMoving() const;

    QSize sizeHint() const override { return {wheelWidth, wheelHeight}; }

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    qreal maxOffset() const { return (m_itemCount - 1) * qreal(itemExtent); }
    void setOffset(qreal offset);
    void animateTo(qreal target);
    void snap();

    int m_itemCount;
    int m_value = 1;
    qreal m_offset = 0;
    bool m_dragging = false;
    qreal m_dragStartY = 0;
    qreal m_dragStartOffset = 0;
    int m_wheelDelta = 0;
    QVariantAnimation m_animation;
};
