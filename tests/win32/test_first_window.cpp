/*
 * Checks how the first window's logical position and size become physical pixels. One case works
 * with fixed DPI values, the other asks the monitor and expects firstWindowBounds() to agree with
 * the same calculation.
 */
#include "host/win32/first_window.h"

#include "check.h"

#include <ostream>

namespace win32 {
// Lets a failed check print the bounds. It has to be in the namespace of Bounds, because the
// harness finds the operator through the type of its argument.
std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
    return out << "(" << bounds.x << ", " << bounds.y << ", " << bounds.width << " x " << bounds.height
               << ")";
}
} // namespace win32

CASE(scalesTheLogicalGeometryForTheMonitor) {
    using win32::Bounds;
    struct Row {
        const char* name;
        unsigned dpi;
        Bounds expected;
    };
    // The factor is DPI divided by 96, and fractions are cut off: at 168 DPI, 10 becomes 17.5 and
    // then 17, while 1280 becomes exactly 2240.
    const Row rows[] = {
        {"96 DPI, 100 %", 96, {10, 10, 1280, 720}},
        {"120 DPI, 125 %", 120, {12, 12, 1600, 900}},
        {"144 DPI, 150 %", 144, {15, 15, 1920, 1080}},
        {"168 DPI, 175 %, truncated", 168, {17, 17, 2240, 1260}},
    };
    for (const Row& row : rows) {
        CHECK_ROW_EQ(row.name,
                     win32::physicalBounds(win32::firstWindowOrigin, win32::firstWindowSize, row.dpi),
                     row.expected);
    }
}

// Wine's virtual monitor answers like a real one: the first window follows its DPI.
CASE(firstWindowFollowsTheMonitorAtItsOrigin) {
    const unsigned dpi = win32::monitorDpiAt(win32::firstWindowOrigin);
    // 96 DPI is the 100 percent scale, so a lower value, such as 0 from a failed query, is not
    // accepted.
    CHECK(dpi >= 96);
    CHECK_EQ(win32::firstWindowBounds(),
             win32::physicalBounds(win32::firstWindowOrigin, win32::firstWindowSize, dpi));
}

CHECK_MAIN()
