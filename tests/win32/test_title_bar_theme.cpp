/*
 * Checks how readTitleBarTheme() maps the current user's AppsUseLightTheme registry value to a
 * theme. Before each read, a row puts the value into one state, a number, a text or absent, so no
 * row relies on what the one before it left behind.
 */
#include "host/win32/title_bar_theme.h"

#include "check.h"

#include <ostream>

namespace win32 {
// Declared in namespace win32 so that argument-dependent lookup finds it for a TitleBarTheme from
// any namespace.
std::ostream& operator<<(std::ostream& out, TitleBarTheme theme) {
    switch (theme) {
    case TitleBarTheme::SystemDefault:
        return out << "SystemDefault";
    case TitleBarTheme::Dark:
        return out << "Dark";
    case TitleBarTheme::Light:
        return out << "Light";
    }
    return out << "?";
}
} // namespace win32

namespace {

// The test runs in a Wine prefix of its own, so it may write the current user's registry freely.
const wchar_t* const personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t* const lightThemeValue = L"AppsUseLightTheme";

void writeDword(DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_DWORD, &value, sizeof(value));
}

// The registry wants the size in bytes with the terminating null counted: L"0" is two wide
// characters, so 4 bytes on Windows.
void writeText(const wchar_t* text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_SZ, text,
                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

void removeValue() {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue);
}

} // namespace

CASE(followsAppsUseLightTheme) {
    using win32::TitleBarTheme;
    struct Row {
        const char* name;
        void (*prepare)();
        TitleBarTheme expected;
    };
    const Row rows[] = {
        {"0 is dark", [] { writeDword(0); }, TitleBarTheme::Dark},
        {"1 is light", [] { writeDword(1); }, TitleBarTheme::Light},
        {"any other number is light", [] { writeDword(2); }, TitleBarTheme::Light},
        {"absent keeps the default", removeValue, TitleBarTheme::SystemDefault},
        {"not a DWORD keeps the default", [] { writeText(L"0"); }, TitleBarTheme::SystemDefault},
    };
    for (const Row& row : rows) {
        row.prepare();
        CHECK_ROW_EQ(row.name, win32::readTitleBarTheme(), row.expected);
    }
    // The last row leaves a text value in the registry, so it is taken out again here.
    removeValue();
}

CHECK_MAIN()
