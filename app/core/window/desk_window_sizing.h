#pragma once

#include <QtGlobal>

#include <functional>

class WindowFit;

// The window sizes that go with the member desk: opening a member widens the window to the detail's
// width, going back gives the normal minimum back, and the keypad column may make the window taller
// once. Every size and minimum size is fitted to the visible area of the window's display, so on a
// small or scaled display the window stays on it whole (the keypad column then scrolls). A failure of
// the window manager ends the procedure without a trace on screen: it is written as the diagnostic line
// "MemberSearchScreen.<procedure> error: <what>".
class DeskWindowSizing {
public:
    static constexpr qreal normalMinimumWidth = 534;
    static constexpr qreal normalMinimumHeight = 400;
    static constexpr qreal detailWidth = 960;

    // `window` must outlive the sizing.
    explicit DeskWindowSizing(WindowFit& window);

    // The detail needs at least its width; the current height becomes the minimum height.
    void expandWindowForDetail();
    // Back to the normal minimum; the size is left alone.
    void restoreWindowSize();
    // Grows the window by what the keypad column of `panelHeight` lacks on a screen of `screenHeight`,
    // and makes that the minimum height. Nothing when the column fits.
    void growForKeypadColumn(qreal panelHeight, qreal screenHeight);

private:
    void sizeWindow(const char* procedure, const std::function<void()>& steps);

    WindowFit& m_window;
};
