#pragma once

namespace win32 {

// Gives the program's diagnostic output a console when there is one to use: the console of the
// parent process (a command prompt that started it), or else, under a debugger, a console of its own.
// Started from the desktop, the program has none and its output goes nowhere visible.
void AttachConsoleForDiagnostics();

// Opens a new console for the process and connects standard output and standard error to it.
// Does nothing when no console can be allocated.
void OpenDebugConsole();

} // namespace win32
