#pragma once

#include <string>

namespace win32 {

// UTF-8 from UTF-16 text. No text, empty text and text that is not valid UTF-16 (an unpaired
// surrogate) all give "".
std::string ToUtf8(const wchar_t* text);

} // namespace win32
