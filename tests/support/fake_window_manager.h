#pragma once

#include "app/core/ports/window_manager.h"

#include <QStringList>

// A window that is only state. Every call is recorded in calls(), queries included, in forms like
// "isMaximized", "unmaximize", "setSize 854x640", "setPosition 533,220", "show active".
// Like a real window, its size never goes below its minimum size. Its current display is `display`
// (none unless arranged); moveToDisplay() puts it on another one and calls the display-changed handler,
// as the platform does after the window moved or its display changed its scale.
class FakeWindowManager final : public WindowManager {
public:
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
    void moveToDisplay(const DisplayInfo& newDisplay);

    QStringList calls() const { return m_calls; }
    // calls() without the queries: what was asked of the window.
    QStringList requests() const;
    void clearCalls() { m_calls.clear(); }

    // State, public for arranging and checking.
    bool initialized = false;
    bool readyToShow = false;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;
    QRectF rect{10, 10, 1280, 720};
    QSizeF minimum;
    QString title;
    bool shown = false;
    bool active = false;
    bool focused = false;
    double pixelRatio = 1.0;
    std::optional<DisplayInfo> display;
    std::function<void()> displayChanged;

private:
    void record(const QString& call) const { m_calls.append(call); }

    mutable QStringList m_calls;
};
