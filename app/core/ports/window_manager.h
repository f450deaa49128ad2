#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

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
};
