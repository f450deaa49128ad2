#include "host/windows/native_window.h"

#include "host/host_window.h"
#include "host/win32/first_window.h"
#include "host/win32/program_icon.h"
#include "host/win32/title_bar_theme.h"
#include "host/windows/host_event_filter.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <windows.h>

static_assert(hostWindowGeometry.x() == win32::firstWindowOrigin.x &&
              hostWindowGeometry.y() == win32::firstWindowOrigin.y &&
              hostWindowGeometry.width() == win32::firstWindowSize.width &&
              hostWindowGeometry.height() == win32::firstWindowSize.height);

void prepareNativeWindow(QWidget& window) {
    const auto handle = reinterpret_cast<HWND>(window.winId());

    // Qt placed the client area at the logical geometry. The frame itself goes to the logical
    // origin and size scaled for the monitor nearest that origin (1600 x 900 at (12, 12) on a
    // 120 DPI monitor); Qt follows the move as it follows any other.
    const win32::Bounds bounds = win32::firstWindowBounds();
    SetWindowPos(handle, nullptr, bounds.x, bounds.y, bounds.width, bounds.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    win32::ApplySystemTheme(handle);

    // Qt's window classes look for an icon resource of another name, so the program's icon is
    // handed to Qt for every window it shows.
    if (const HICON icon = win32::loadProgramIcon(48)) {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage::fromHICON(icon))));
    }

    new HostEventFilter(handle, &window);
}
