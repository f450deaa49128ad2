#include "toolkit/after_next_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

QWidget* widgetOf(QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            return widget;
        }
    }
    return nullptr;
}

// Owned by the context, so it goes, and `fn` with it, when the context goes. Watches the top-level
// widget for its update requests and the native window for its exposure: the two events during which
// Qt paints a window. A widget still being built has no window yet (it is its own top level until a
// layout adopts it), so the widget is watched for being adopted too.
class FrameWatch : public QObject {
public:
    FrameWatch(QObject* context, QWidget* widget, std::function<void()> fn)
        : QObject(context)
        , m_widget(widget)
        , m_fn(std::move(fn)) {
        m_widget->installEventFilter(this);
        watchWindow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::ParentChange) {
            watchWindow();
        }
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::WinIdChange:
                watchNativeWindow();
                break;
            case QEvent::UpdateRequest:
                // An update request of a window that is not exposed paints nothing; its exposure will.
                if (m_native && m_native->isExposed()) {
                    frameUnderway();
                }
                break;
            default:
                break;
            }
        } else if (watched == m_native && event->type() == QEvent::Expose && m_native->isExposed()) {
            frameUnderway();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchWindow() {
        QWidget* window = m_widget ? m_widget->window() : nullptr;
        if (window == m_window) {
            return;
        }
        if (m_window && m_window != m_widget) {
            m_window->removeEventFilter(this);
        }
        m_window = window;
        if (m_window == nullptr) {
            return;
        }
        if (m_window != m_widget) {
            m_window->installEventFilter(this);
        }
        watchNativeWindow();
        if (m_window->isVisible()) {
            // Something must be painted for a frame to come; the widget itself is the least to repaint.
            (m_widget->isVisible() ? m_widget.data() : m_window.data())->update();
        }
    }

    void watchNativeWindow() {
        QWindow* native = m_window ? m_window->windowHandle() : nullptr;
        if (native == m_native || native == nullptr) {
            return;
        }
        if (m_native) {
            m_native->removeEventFilter(this);
        }
        m_native = native;
        m_native->installEventFilter(this);
    }

    // Called while the event that paints the frame is being delivered: `fn` runs once it is done.
    void frameUnderway() {
        if (m_underway) {
            return;
        }
        m_underway = true;
        for (QObject* watched :
             {static_cast<QObject*>(m_widget.data()), static_cast<QObject*>(m_window.data()),
              static_cast<QObject*>(m_native.data())}) {
            if (watched) {
                watched->removeEventFilter(this);
            }
        }
        QTimer::singleShot(0, this, [this] {
            std::function<void()> fn = std::move(m_fn);
            // Deferred: `fn` may well destroy the context, and with it this object.
            deleteLater();
            fn();
        });
    }

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_native;
    std::function<void()> m_fn;
    bool m_underway = false;
};

} // namespace

void afterNextFrame(QObject* context, std::function<void()> fn) {
    if (context == nullptr || !fn) {
        return;
    }
    if (QWidget* widget = widgetOf(context)) {
        new FrameWatch(context, widget, std::move(fn));
    } else {
        QTimer::singleShot(0, context, std::move(fn));
    }
}
