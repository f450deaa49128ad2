#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <windows.h>

// The top-level window's messages that Qt leaves to the program. When the system's colourisation
// changes, the title bar follows the user's app theme again; when the set of installed fonts
// changes, Qt's font database is read again so that a font installed while the program runs is
// found. Qt goes on to handle both messages as usual. Lives as long as its parent, the window.
class HostEventFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    // Installs itself on the application; leaves it when destroyed.
    HostEventFilter(HWND window, QObject* parent);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    HWND m_window;
};
