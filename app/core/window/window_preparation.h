#pragma once

#include "app/core/ports/display_query.h"
#include "app/core/ports/window_manager.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringView>

class WindowFit;

namespace WindowShape {
inline constexpr QSizeF initialSize{854, 640};
// No maximum is ever set.
inline constexpr QSizeF minimumSize{534, 400};
inline constexpr QStringView title = u"MAPLEROAST - 회원 스탬프 & 쿠폰";
} // namespace WindowShape

// The display under the cursor, or the primary display when the cursor is on none of them. A display
// is hit-tested as its full size laid from its visible position, so a display that reports no visible
// position cannot be found under the cursor (our choice: it has no known place among the others).
const DisplayInfo& displayUnderCursor(const DisplayInfo& primary, const QList<DisplayInfo>& all,
                                      QPointF cursor);

// Where a window of `windowSize` goes to sit in the middle of `area`; not rounded.
QPointF centredIn(QSizeF windowSize, const QRectF& area);

// centredIn() the visible area of displayUnderCursor().
QPointF centredPosition(QSizeF windowSize, const DisplayInfo& primary, const QList<DisplayInfo>& all,
                        QPointF cursor);

// Brings the window into its start-up shape: normal state (out of full screen, unmaximised,
// restored), initial size, centred on the display under the cursor, minimum size, title. On a display
// whose visible area is smaller than the initial or the minimum size, both are fitted to that area and
// the whole frame lies inside it. The window manager must have been initialised first; the window is
// not shown here.
void prepareWindow(WindowFit& window, DisplayQuery& displayQuery);

// Shows the window as the active one and gives it keyboard focus.
void showWindow(WindowManager& windowManager);
