/*
 * Turns the fixed logical origin and size into physical pixels, using the DPI of the monitor
 * nearest that origin.
 */
#include "host/win32/first_window.h"

#include <windows.h>

#include <shellscalingapi.h>

namespace win32 {

namespace {

constexpr unsigned defaultDpi = 96;

int scaled(int logical, double scale) {
    return static_cast<int>(logical * scale);
}

} // namespace

// At 168 DPI the scale is 1.75: an origin of 10 gives 17.5, cut to 17, and a width of 1280 gives
// 2240.
Bounds physicalBounds(Point origin, Size size, unsigned dpi) {
    // The divisor is a double because integer division would turn 120 / 96 into 1.
    const double scale = dpi / static_cast<double>(defaultDpi);
    return {scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
            scaled(size.height, scale)};
}

unsigned monitorDpiAt(Point point) {
    const HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor == nullptr || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) ||
        dpiX == 0) {
        return defaultDpi;
    }
    return dpiX;
}

Bounds firstWindowBounds() {
    return physicalBounds(firstWindowOrigin, firstWindowSize, monitorDpiAt(firstWindowOrigin));
}

} // namespace win32
