/*
 * Draws a three-quarter arc that spins while the widget is visible: showing it starts a timer
 * whose ticks advance the shared angle and request a repaint, and hiding it stops the ticks.
 */
#include "toolkit/progress_ring.h"

#include "toolkit/accessible_control.h"

#include <QPainter>
#include <QPen>

ProgressRing::ProgressRing(QColor color, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_diameter(diameter) {
    AccessibleControl::describe(this, {.role = QAccessible::ProgressBar});
    setAccessibleName(QStringLiteral("처리 중"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms takes 45 ticks, about 720 ms a turn.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void ProgressRing::setDiameter(int diameter) {
    m_diameter = diameter;
    setFixedSize(diameter, diameter);
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, m_diameter / 10.0);
    QPen pen(m_color, stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The pen straddles the outline, so half a stroke of inset keeps it unclipped: diameter 20
    // gives stroke 2 and an 18px box.
    const QRectF box(stroke / 2, stroke / 2, m_diameter - stroke, m_diameter - stroke);
    // Angles are in sixteenths of a degree; the minus sign turns the ring clockwise.
    painter.drawArc(box, -m_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}
