#include "host/win32/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace win32 {

namespace {

// Points `stream` at the console's output device. Should that fail, its descriptor becomes a copy of
// standard output's, so that writing to it still goes where standard output goes.
void connectToConsole(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0) {
        _dup2(_fileno(stdout), descriptor);
    }
}

// A GUI program starts with no standard streams unless the one who started it redirected them; a
// negative descriptor means that this stream goes nowhere.
bool goesNowhere(FILE* stream) {
    return _fileno(stream) < 0;
}

} // namespace

void AttachConsoleForDiagnostics() {
    // Checked before attaching: a stream the parent redirected (to a file, a pipe) stays where it was.
    const bool outputGoesNowhere = goesNowhere(stdout);
    const bool errorsGoNowhere = goesNowhere(stderr);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Attaching alone leaves the C runtime's streams unconnected in a GUI program, and the
        // diagnostics would not show in the command prompt that started it.
        if (outputGoesNowhere) {
            connectToConsole(stdout, 1);
        }
        if (errorsGoNowhere) {
            connectToConsole(stderr, 2);
        }
        std::ios::sync_with_stdio();
        return;
    }
    if (IsDebuggerPresent()) {
        OpenDebugConsole();
    }
}

void OpenDebugConsole() {
    if (!AllocConsole()) {
        return;
    }
    connectToConsole(stdout, 1);
    connectToConsole(stderr, 2);
    // The C++ streams follow the C streams just reopened.
    std::ios::sync_with_stdio();
}

} // namespace win32
