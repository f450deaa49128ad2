#pragma once

namespace win32 {

// Logical pixels are units of 1/96 inch; physical pixels are the monitor's own.
struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Bounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The program's first window, in logical pixels, before the application gives it its start-up shape.
inline constexpr Point firstWindowOrigin{10, 10};
inline constexpr Size firstWindowSize{1280, 720};

// The logical origin and size on a monitor of `dpi` (96 is 100 %): each times dpi / 96, truncated
// towards zero.
Bounds physicalBounds(Point origin, Size size, unsigned dpi);

// The DPI of the monitor nearest to `point`, the point taken as screen coordinates; 96 when the
// system cannot tell.
unsigned monitorDpiAt(Point point);

// Where the first window's frame goes, in physical pixels: its logical origin and size scaled for
// the monitor nearest to that origin.
Bounds firstWindowBounds();

} // namespace win32
