#include "app/core/window/window_preparation.h"

#include "app/core/window/window_fit.h"

namespace {

bool contains(const DisplayInfo& display, QPointF point) {
    if (!display.visiblePosition) {
        return false;
    }
    const QPointF origin = *display.visiblePosition;
    return point.x() >= origin.x() && point.x() < origin.x() + display.size.width() &&
           point.y() >= origin.y() && point.y() < origin.y() + display.size.height();
}

} // namespace

const DisplayInfo& displayUnderCursor(const DisplayInfo& primary, const QList<DisplayInfo>& all,
                                      QPointF cursor) {
    for (const DisplayInfo& display : all) {
        if (contains(display, cursor)) {
            return display;
        }
    }
    return primary;
}

QPointF centredIn(QSizeF windowSize, const QRectF& area) {
    return {area.x() + area.width() / 2 - windowSize.width() / 2,
            area.y() + (area.height() / 2 - windowSize.height() / 2)};
}

QPointF centredPosition(QSizeF windowSize, const DisplayInfo& primary, const QList<DisplayInfo>& all,
                        QPointF cursor) {
    return centredIn(windowSize, visibleArea(displayUnderCursor(primary, all, cursor)));
}

void prepareWindow(WindowFit& window, DisplayQuery& displayQuery) {
    WindowManager& windowManager = window.window();
    windowManager.waitUntilReadyToShow();
    if (windowManager.isFullScreen()) {
        windowManager.setFullScreen(false);
    }
    if (windowManager.isMaximized()) {
        windowManager.unmaximize();
    }
    if (windowManager.isMinimized()) {
        windowManager.restore();
    }
    windowManager.setSize(WindowShape::initialSize);

    QSizeF windowSize = windowManager.bounds().size();
    const DisplayInfo primary = displayQuery.primaryDisplay();
    const QList<DisplayInfo> all = displayQuery.allDisplays();
    const QPointF cursor = displayQuery.cursorPosition();
    // The window is not on that display yet, so its area is the one it is fitted to, not the window
    // manager's current display.
    const QRectF area = visibleArea(displayUnderCursor(primary, all, cursor));
    if (fitSize(windowSize, area) != windowSize) {
        windowManager.setSize(fitSize(WindowShape::initialSize, area));
        windowSize = windowManager.bounds().size();
    }
    // Centred as always; only a window that could not be made small enough is pulled back so that its
    // title bar stays on the display.
    windowManager.setPosition(placeInside(QRectF(centredIn(windowSize, area), windowSize), area));

    window.setMinimumSize(WindowShape::minimumSize, area);
    windowManager.setTitle(WindowShape::title.toString());
}

void showWindow(WindowManager& windowManager) {
    if (windowManager.isMinimized()) {
        windowManager.restore();
    }
    windowManager.show(false);
    windowManager.focus();
}
