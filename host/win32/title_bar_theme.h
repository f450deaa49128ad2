#pragma once

#include <windows.h>

namespace win32 {

enum class TitleBarTheme {
    // The user's choice could not be read: the title bar keeps the system's default colours.
    SystemDefault,
    Dark,
    Light,
};

// The title bar's theme after the user's app theme: "AppsUseLightTheme" under the current user's
// Personalize key, read as a DWORD, is dark for 0 and light for any other number.
TitleBarTheme readTitleBarTheme();

// Colours the window's title bar after the user's app theme (DWM's immersive dark mode attribute);
// does nothing when the theme cannot be read. Called when the window is created and again whenever
// the system's colourisation changes.
void ApplySystemTheme(HWND window);

} // namespace win32
