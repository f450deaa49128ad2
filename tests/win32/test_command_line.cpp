/*
 * Gives fixed command lines to CommandLineArguments() and compares the UTF-8 arguments that come
 * back, always without the program path. Called with no text, the function works on the command
 * line of the running process, which the last case covers.
 */
#include "host/win32/command_line.h"

#include "check.h"

using Arguments = std::vector<std::string>;

CASE(splitsAndSkipsTheProgramPath) {
    struct Row {
        const char* name;
        const wchar_t* commandLine;
        Arguments expected;
    };
    const Row rows[] = {
        {"program only", L"C:\\stampdesk\\stampdesk.exe", {}},
        {"quoted program path", L"\"C:\\Program Files\\stampdesk\\stampdesk.exe\" --flag", {"--flag"}},
        {"quoted argument", L"stampdesk.exe \"two words\" plain", {"two words", "plain"}},
        {"Korean", L"stampdesk.exe 회원 \"스탬프 쿠폰\"", {"회원", "스탬프 쿠폰"}},
        {"escaped quotes", L"stampdesk.exe \\\"quoted\\\"", {"\"quoted\""}},
        {"backslashes",
         L"stampdesk.exe C:\\data\\ \"C:\\with space\\\\\"",
         {"C:\\data\\", "C:\\with space\\"}},
        {"empty argument keeps its place", L"stampdesk.exe \"\" last", {"", "last"}},
        {"invalid UTF-16 keeps its place", L"stampdesk.exe first \xD800 last", {"first", "", "last"}},
    };
    for (const Row& row : rows) {
        CHECK_ROW_EQ(row.name, win32::CommandLineArguments(row.commandLine), row.expected);
    }
}

// This test program is started without arguments, so its own command line is the program path alone.
CASE(ownCommandLineLeavesOutTheProgramPath) {
    CHECK_EQ(win32::CommandLineArguments(), Arguments{});
}

CHECK_MAIN()
