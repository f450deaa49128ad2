#pragma once

#include "app/platform/window_manager.h"

#include <QPointer>
#include <QWidget>

// WindowManager over a top-level QWidget. Qt applies every request at once, so nothing here waits.
// Positions are those of QWidget::pos()/move(): the outer corner of the frame, which is what a user
// sees move; sizes are those of QWidget::size()/resize(): the content area without the frame.
// Qt widgets place on whole logical pixels, so fractional requests are rounded to the nearest one.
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

private:
    void clearState(Qt::WindowState state);

    QPointer<QWidget> m_window;
};
