#pragma once

#include "app/core/ports/display_query.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class WindowManager;

// Where a window may lie on `display`: its visible area (without taskbars and docks), or the whole
// display from its visible position, or from (0, 0), where the platform leaves them unreported.
QRectF visibleArea(const DisplayInfo& display);

// `wanted`, no wider and no higher than `area`. A side that has to give way becomes the area's side in
// whole pixels, rounded down, because a window is placed on whole pixels and must not stick out by the
// fraction; a side that fits is left exactly as it was asked for.
QSizeF fitSize(QSizeF wanted, const QRectF& area);

// Where `window` goes to lie inside `area`, moved as little as it can be: not at all when it already
// lies inside. When it is larger than the area, its top-left corner is kept inside, so that the title
// bar and the close button stay within reach.
QPointF placeInside(const QRectF& window, const QRectF& area);

// Keeps one window on the visible area of a display, at any scale: sizes and minimum sizes are fitted
// to the area before they reach the window manager, and a request that would leave the frame sticking
// out of the area moves the window back inside. Where the sizes fit, the requests are exactly the ones
// asked for. Without an area (a platform that cannot tell the window's display) nothing is fitted.
//
// The minimum size asked for is remembered, so that refit() can give it back in full on a display with
// room for it.
class WindowFit {
public:
    // `window` must outlive the fit.
    explicit WindowFit(WindowManager& window);

    WindowManager& window() const { return m_window; }

    // The visible area of the display the window is on now, in logical pixels at that display's scale.
    std::optional<QRectF> visibleArea() const;

    void setMinimumSize(QSizeF wanted, const std::optional<QRectF>& area);
    void setSize(QSizeF wanted, const std::optional<QRectF>& area);

    // The window moved to another display, or its display changed its size, scale or visible area: the
    // minimum size asked for last and the window's size are fitted to the display it is on now, and the
    // frame is moved inside. A window that got smaller is not made larger again.
    void refit();

private:
    void keepInside(const QRectF& area);

    WindowManager& m_window;
    std::optional<QSizeF> m_wantedMinimum;
};
