#pragma once

#include "app/core/ports/window_manager.h"

// The window manager of a program that was given no window (a test that builds screens without one):
// every request changes nothing and every query answers as for a hidden, empty window, so screens never
// have to ask whether there is a window.
class NoWindow final : public WindowManager {
public:
    void ensureInitialized() override {}
    void waitUntilReadyToShow() override {}
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool isMaximized() const override { return false; }
    void unmaximize() override {}
    bool isMinimized() const override { return false; }
    void restore() override {}
    QRectF bounds() const override { return {}; }
    void setSize(QSizeF) override {}
    void setPosition(QPointF) override {}
    void setMinimumSize(QSizeF) override {}
    QSizeF minimumSize() const override { return {}; }
    void setTitle(QString) override {}
    void show(bool) override {}
    void focus() override {}
    double devicePixelRatio() const override { return 1.0; }
    std::optional<DisplayInfo> currentDisplay() const override { return std::nullopt; }
    void setDisplayChangedHandler(std::function<void()>) override {}
};
