/*
 * Splits a command line with the system's parser and converts each piece after the first to UTF-8.
 */
#include "host/win32/command_line.h"

#include "host/win32/to_utf8.h"

#include <windows.h>

#include <shellapi.h>

namespace win32 {

std::vector<std::string> CommandLineArguments() {
    return CommandLineArguments(GetCommandLineW());
}

std::vector<std::string> CommandLineArguments(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(ToUtf8(split[i]));
    }
    // The split returns the pointer array and its strings in one allocation, so this single call
    // releases both.
    LocalFree(split);
    return arguments;
}

} // namespace win32
