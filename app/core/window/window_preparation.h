#pragma once

#include "app/core/ports/display_query.h"
#include "app/core/ports/window_manager.h"

#include <QPointF>
#include <QSizeF>
#include <QStringView>

namespace WindowShape {
inline constexpr QSizeF initialSize{854, 640};
// No maximum is ever set.
inline constexpr QSizeF minimumSize{534, 400};
inline constexpr QStringView title = u"MAPLEROAST - 회원 스탬프 & 쿠폰";
} // namespace WindowShape

// Where a window of `windowSize` goes to sit in the middle of the visible area of the display under
// the cursor, or of the primary display when the cursor is on none of them. A display is hit-tested
// as its full size laid from its visible position, so a display that reports no visible position
// cannot be found under the cursor (our choice: it has no known place among the others).
// The result is not rounded.
QPointF centredPosition(QSizeF windowSize, const DisplayInfo& primary, const QList<DisplayInfo>& all,
                        QPointF cursor);

// Brings the window into its start-up shape: normal state (out of full screen, unmaximised,
// restored), initial size, centred, minimum size, title. The window manager must have been
// initialised first; the window is not shown here.
void prepareWindow(WindowManager& windowManager, DisplayQuery& displayQuery);

// Shows the window as the active one and gives it keyboard focus.
void showWindow(WindowManager& windowManager);
