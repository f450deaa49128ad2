#include "host/win32/process.h"

#include "app/platform/win32/version_block.h"
#include "host/win32/running_marker.h"
#include "host/win32/to_utf8.h"

#include "check.h"

#include <objbase.h>

// CTest starts this program with the arguments `first "second argument"`.

namespace {

std::vector<std::string> seenArguments;
HRESULT multithreadedWhileRunning = S_OK;
bool markedRunning = false;

bool runningMutexExists() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, win32::runningMutexName(win32::currentUserSid()).c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    return mutex != nullptr;
}

int program(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        seenArguments.emplace_back(argv[i]);
    }
    seenArguments.emplace_back(argv[argc] == nullptr ? "(end)" : "(no end)");
    // Asking for another apartment fails while the single-threaded one is in place.
    multithreadedWhileRunning = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(multithreadedWhileRunning)) {
        CoUninitialize();
    }
    markedRunning = runningMutexExists();
    return 7;
}

} // namespace

CASE(runsTheProgramInsideTheProcessSetUp) {
    const int status = win32::runWithProcessSetUp(program);
    CHECK_EQ(status, 7);

    const std::vector<std::string> expected{win32::ToUtf8(win32::ownExecutablePath().c_str()), "first",
                                            "second argument", "(end)"};
    CHECK_EQ(seenArguments, expected);
    CHECK_EQ(multithreadedWhileRunning, RPC_E_CHANGED_MODE);
    // The installer's sign that the program runs: there while it runs, gone after it.
    CHECK(markedRunning);
    CHECK(!runningMutexExists());

    // Released afterwards: this thread may choose its apartment again.
    const HRESULT afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CHECK_EQ(afterwards, S_OK);
    if (SUCCEEDED(afterwards)) {
        CoUninitialize();
    }
}

CHECK_MAIN()
