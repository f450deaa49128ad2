#include "host/win32/process.h"

#include "app/platform/win32/version_block.h"
#include "host/win32/command_line.h"
#include "host/win32/console.h"
#include "host/win32/running_marker.h"
#include "host/win32/to_utf8.h"

#include <windows.h>

#include <objbase.h>

#include <string>
#include <vector>

namespace win32 {

int runWithProcessSetUp(ProgramMain program) {
    AttachConsoleForDiagnostics();
    // Whatever the result, the program runs: a failure here shows only where a COM-based service
    // is first asked for.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The installer and the uninstaller wait for this to go before they touch the installation.
    const RunningMarker running;

    std::vector<std::string> arguments{ToUtf8(ownExecutablePath().c_str())};
    for (std::string& argument : CommandLineArguments()) {
        arguments.push_back(std::move(argument));
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());

    const int status = program(argc, argv.data());

    // Each successful initialisation (S_OK, or S_FALSE when it was already done) is balanced.
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return status;
}

} // namespace win32
