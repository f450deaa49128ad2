#pragma once

#include <QRect>

class QWidget;

// The program's single top-level window as the host creates it: titled "stampdesk", hidden, at this
// logical geometry. The application entry later gives it its start-up shape and shows it.
inline constexpr QRect hostWindowGeometry{10, 10, 1280, 720};

// Creates the native window of `window`, still hidden. False when it could not be created. On
// Windows this also places its frame for the monitor's DPI, colours its title bar after the user's
// app theme, gives it the program's icon and starts following the system's theme and font changes.
bool createHostWindow(QWidget& window);
