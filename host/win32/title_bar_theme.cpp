#include "host/win32/title_bar_theme.h"

#include <dwmapi.h>

namespace win32 {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD immersiveDarkModeAttribute = 20;

} // namespace

TitleBarTheme readTitleBarTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) {
        return TitleBarTheme::SystemDefault;
    }
    return value == 0 ? TitleBarTheme::Dark : TitleBarTheme::Light;
}

void ApplySystemTheme(HWND window) {
    const TitleBarTheme theme = readTitleBarTheme();
    if (theme == TitleBarTheme::SystemDefault) {
        return;
    }
    const BOOL dark = theme == TitleBarTheme::Dark ? TRUE : FALSE;
    // Older systems without the attribute refuse it; the title bar then keeps its colours.
    DwmSetWindowAttribute(window, immersiveDarkModeAttribute, &dark, sizeof(dark));
}

} // namespace win32
