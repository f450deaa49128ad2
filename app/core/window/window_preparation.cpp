#include "app/core/window/window_preparation.h"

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

QPointF centredPosition(QSizeF windowSize, const DisplayInfo& primary, const QList<DisplayInfo>& all,
                        QPointF cursor) {
    const DisplayInfo* current = &primary;
    for (const DisplayInfo& display : all) {
        if (contains(display, cursor)) {
            current = &display;
            break;
        }
    }
    const QSizeF visibleSize = current->visibleSize.value_or(current->size);
    const QPointF origin = current->visiblePosition.value_or(QPointF(0, 0));
    return {origin.x() + visibleSize.width() / 2 - windowSize.width() / 2,
            origin.y() + (visibleSize.height() / 2 - windowSize.height() / 2)};
}

void prepareWindow(WindowManager& windowManager, DisplayQuery& displayQuery) {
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

    const QSizeF windowSize = windowManager.bounds().size();
    const DisplayInfo primary = displayQuery.primaryDisplay();
    const QList<DisplayInfo> all = displayQuery.allDisplays();
    const QPointF cursor = displayQuery.cursorPosition();
    windowManager.setPosition(centredPosition(windowSize, primary, all, cursor));

    windowManager.setMinimumSize(WindowShape::minimumSize);
    windowManager.setTitle(WindowShape::title.toString());
}

void showWindow(WindowManager& windowManager) {
    if (windowManager.isMinimized()) {
        windowManager.restore();
    }
    windowManager.show(false);
    windowManager.focus();
}
