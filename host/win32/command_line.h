#pragma once

#include <string>
#include <vector>

namespace win32 {

// The program's arguments, from the process's own command line, as UTF-8 and in their order; the
// program path is not among them. Empty when the command line cannot be split. An argument that is
// not valid UTF-16 stays in its place as "".
std::vector<std::string> CommandLineArguments();

// The same for the given command line, split by the system's rules (CommandLineToArgvW), whose first
// element is taken as the program path.
std::vector<std::string> CommandLineArguments(const wchar_t* commandLine);

} // namespace win32
