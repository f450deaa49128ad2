#pragma once

#include <functional>

class QObject;

// Runs `fn` once, from the event loop, right after the next frame of the window that `context` lives
// in has been laid out and painted; never when `context` is destroyed first.
//
// Qt Widgets paints a window either when the window is exposed (first shown, uncovered) or when it
// handles the update request posted for a change; pending layout requests are handled before either,
// so by the time `fn` runs, sizes are final and the frame is on screen. A frame is asked for when the
// window is already visible; a window that is not shown yet runs `fn` after its first frame, and one
// that is never shown never runs it.
//
// `context` is a widget, or an object owned (through its parents) by one, such as a screen's state;
// an object outside any widget has no window, and then `fn` runs on the next turn of the event loop.
void afterNextFrame(QObject* context, std::function<void()> fn);
