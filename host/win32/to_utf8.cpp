/*
 * Converts in two passes: the first measures the UTF-8 size, the second fills a string of that
 * size.
 */
#include "host/win32/to_utf8.h"

#include <windows.h>

#include <cwchar>

namespace win32 {

std::string ToUtf8(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    // WC_ERR_INVALID_CHARS makes invalid UTF-16 fail instead of turning into replacement characters.
    const int withTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // The measured size counts the terminator: a two-byte result measures 3 and leaves 2. A failed
    // call measures 0 and leaves -1, caught below together with empty text.
    const int length = withTerminator - 1;
    if (length <= 0) {
        return {};
    }
    std::string utf8(static_cast<size_t>(length), '\0');
    const int converted =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, static_cast<int>(std::wcslen(text)),
                            utf8.data(), length, nullptr, nullptr);
    if (converted == 0) {
        return {};
    }
    return utf8;
}

} // namespace win32
