#pragma once

namespace win32 {

// The program's main routine, given its arguments as UTF-8 (argv[0] is the program's own path and
// argv[argc] is null); returns its exit status.
using ProgramMain = int (*)(int argc, char** argv);

// Runs `program` inside the process set-up of stampdesk.exe, in this order: a console for the
// diagnostic output when there is one to use; COM initialised on this thread as a single-threaded
// apartment; the running marker held (RunningMarker); the arguments read again from the process's
// command line (CommandLineArguments); then the program; then the marker and COM released. Returns the
// program's exit status.
int runWithProcessSetUp(ProgramMain program);

} // namespace win32
