/*
 * Runs ToUtf8() over a table of wide strings and compares the bytes: a valid surrogate pair
 * becomes one four-byte sequence, while a lone surrogate, an empty text and a null pointer each
 * give an empty string.
 */
#include "host/win32/to_utf8.h"

#include "check.h"

CASE(convertsUtf16ToUtf8) {
    struct Row {
        const char* name;
        const wchar_t* text;
        std::string expected;
    };
    const Row rows[] = {
        {"ASCII", L"stampdesk --flag", "stampdesk --flag"},
        {"Korean", L"회원 스탬프 & 쿠폰", "회원 스탬프 & 쿠폰"},
        {"surrogate pair", L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate", L"a\xD800z", ""},
        {"unpaired low surrogate", L"\xDC00", ""},
        {"empty", L"", ""},
        {"no text", nullptr, ""},
    };
    for (const Row& row : rows) {
        CHECK_ROW_EQ(row.name, win32::ToUtf8(row.text), row.expected);
    }
}

CHECK_MAIN()
