#pragma once

#include "app/core/ports/display_query.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// The program's top-level window as the start-up and the screens see it. Sizes and positions are
// logical pixels; devicePixelRatio() converts to physical ones where a caller needs them.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual void ensureInitialized() = 0;
    virtual void waitUntilReadyToShow() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;

    // The whole window, frame included: its outer corner and outer size. Sizes and minimum sizes set
    // below are outer sizes too, so 854 x 640 is the window a person sees, and centring uses it.
    virtual QRectF bounds() const = 0;
    virtual void setSize(QSizeF size) = 0;
    virtual void setPosition(QPointF position) = 0;
    virtual void setMinimumSize(QSizeF size) = 0;
    virtual QSizeF minimumSize() const = 0;

    virtual void setTitle(QString title) = 0;
    virtual void show(bool inactive = false) = 0;
    virtual void focus() = 0;

    virtual double devicePixelRatio() const = 0;

    // The display the window is on now, as DisplayQuery describes displays; nothing when the window is
    // gone or the platform cannot tell.
    virtual std::optional<DisplayInfo> currentDisplay() const = 0;
    // `handler` is called on the UI thread after the window has moved to another display, or its
    // display has changed its size, its visible area or its scale. One handler: a later one replaces it,
    // an empty one removes it. The window keeps the handler (and what it holds) while it exists.
    virtual void setDisplayChangedHandler(std::function<void()> handler) = 0;
};
