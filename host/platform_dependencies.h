#pragma once

#include "app/ui/main.h"

class QWidget;

// What the entry works with on this platform: the window manager over `window`, its displays, the
// operating system's keychain, the compiled-in server address, the executable's own version, the
// desktop's URL opener and the application root.
StartupDependencies platformStartupDependencies(QWidget* window);
