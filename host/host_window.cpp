#include "host/host_window.h"

#ifdef Q_OS_WIN
#include "host/windows/native_window.h"
#endif

#include <QWidget>
#include <QWindow>

bool createHostWindow(QWidget& window) {
    window.setWindowTitle(QStringLiteral("stampdesk"));
    window.setGeometry(hostWindowGeometry);
    // Asking for the native handle makes the native window; it stays hidden until shown.
    window.winId();
    if (!window.windowHandle() || !window.windowHandle()->handle()) {
        return false;
    }
#ifdef Q_OS_WIN
    prepareNativeWindow(window);
#endif
    return true;
}
