#include "app/core/window/window_fit.h"

#include "app/core/ports/window_manager.h"

#include <algorithm>
#include <cmath>

namespace {

qreal fitSide(qreal wanted, qreal room) {
    return wanted <= room ? wanted : std::floor(room);
}

// The start of a side of `length` that begins at `start`, kept within [low, high): it stays where it
// is when it fits, and never goes before `low`.
qreal placeSide(qreal start, qreal length, qreal low, qreal high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

QRectF visibleArea(const DisplayInfo& display) {
    return {display.visiblePosition.value_or(QPointF(0, 0)), display.visibleSize.value_or(display.size)};
}

QSizeF fitSize(QSizeF wanted, const QRectF& area) {
    return {fitSide(wanted.width(), area.width()), fitSide(wanted.height(), area.height())};
}

QPointF placeInside(const QRectF& window, const QRectF& area) {
    return {placeSide(window.x(), window.width(), area.left(), area.right()),
            placeSide(window.y(), window.height(), area.top(), area.bottom())};
}

WindowFit::WindowFit(WindowManager& window)
    : m_window(window) {}

std::optional<QRectF> WindowFit::visibleArea() const {
    const std::optional<DisplayInfo> display = m_window.currentDisplay();
    if (!display) {
        return std::nullopt;
    }
    return ::visibleArea(*display);
}

void WindowFit::setMinimumSize(QSizeF wanted, const std::optional<QRectF>& area) {
    m_wantedMinimum = wanted;
    if (!area) {
        m_window.setMinimumSize(wanted);
        return;
    }
    m_window.setMinimumSize(fitSize(wanted, *area));
    // A minimum above the window's size makes the window larger, downwards and to the right.
    keepInside(*area);
}

void WindowFit::setSize(QSizeF wanted, const std::optional<QRectF>& area) {
    if (!area) {
        m_window.setSize(wanted);
        return;
    }
    m_window.setSize(fitSize(wanted, *area));
    keepInside(*area);
}

void WindowFit::refit() {
    const std::optional<QRectF> area = visibleArea();
    if (!area) {
        return;
    }
    if (m_wantedMinimum) {
        const QSizeF minimum = fitSize(*m_wantedMinimum, *area);
        if (m_window.minimumSize() != minimum) {
            m_window.setMinimumSize(minimum);
        }
    }
    const QSizeF size = m_window.bounds().size();
    const QSizeF fitted = fitSize(size, *area);
    if (fitted != size) {
        m_window.setSize(fitted);
    }
    keepInside(*area);
}

void WindowFit::keepInside(const QRectF& area) {
    const QRectF bounds = m_window.bounds();
    const QPointF inside = placeInside(bounds, area);
    if (inside != bounds.topLeft()) {
        m_window.setPosition(inside);
    }
}
