#pragma once

#include "app/core/ports/window_manager.h"

#include <QPointer>
#include <QWidget>

class QtDisplayWatch;

// WindowManager over a top-level QWidget. Qt applies every request at once, so nothing here waits.
// Positions and sizes are the whole window's, frame included, as a person sees it: the position is the
// frame's outer corner (QWidget::pos()/move()), a size or minimum size is the frame's outer size, and
// the content area is that less the frame the platform reports at the time of the request. Windows
// reports its frame as soon as the native window exists (ensureInitialized); where the platform gives
// no frame (Xvfb without a window manager) outer size and content size agree.
// Qt widgets place on whole logical pixels, so fractional requests are rounded to the nearest one.
// Its current display is the widget's screen (Qt's, which follows the platform's own notion of the
// window's monitor); display changes are watched by a QtDisplayWatch that the widget owns.
// Once the widget is gone every request does nothing and every query answers as for a hidden,
// empty window.
class QtWindowManager final : public WindowManager {
public:
    explicit QtWindowManager(QWidget* window);

    void ensureInitialized() override;
    void waitUntilReadyToShow() override;

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;

    QRectF bounds() const override;
    void setSize(QSizeF size) override;
    void setPosition(QPointF position) override;
    void setMinimumSize(QSizeF size) override;
    QSizeF minimumSize() const override;

    void setTitle(QString title) override;
    void show(bool inactive = false) override;
    void focus() override;

    double devicePixelRatio() const override;

    std::optional<DisplayInfo> currentDisplay() const override;
    void setDisplayChangedHandler(std::function<void()> handler) override;

private:
    void clearState(Qt::WindowState state);

    QPointer<QWidget> m_window;
    QPointer<QtDisplayWatch> m_displayWatch;
};
