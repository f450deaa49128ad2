#include "host/windows/host_event_filter.h"

#include "host/win32/title_bar_theme.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QtGui/private/qfontdatabase_p.h>

namespace {

// Qt's Windows platform passes WM_FONTCHANGE to the default window procedure, and its public API
// has no call that reads the system's fonts again: the font database is invalidated through its
// private interface, then every widget resolves its font anew.
void reloadSystemFonts() {
    QFontDatabasePrivate::instance()->invalidate();
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        QEvent fontChange(QEvent::ApplicationFontChange);
        QCoreApplication::sendEvent(widget, &fontChange);
    }
}

} // namespace

HostEventFilter::HostEventFilter(HWND window, QObject* parent)
    : QObject(parent)
    , m_window(window) {
    qApp->installNativeEventFilter(this);
}

bool HostEventFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->hwnd != m_window) {
        return false;
    }
    switch (msg->message) {
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        win32::ApplySystemTheme(m_window);
        break;
    case WM_FONTCHANGE:
        reloadSystemFonts();
        break;
    default:
        break;
    }
    return false;
}
