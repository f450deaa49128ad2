#include "host/win32/running_marker.h"

#include "check.h"

namespace {

// Whether a mutex of that name exists, as the installer asks: a mutex it may not open (another user's)
// exists all the same.
bool mutexExists(const std::wstring& name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
        return true;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

} // namespace

CASE(theNameIsTheUsersOwnAndGlobal) {
    CHECK_EQ(win32::runningMutexName(L"S-1-5-21-1-2-3-1000"),
             std::wstring(L"Global\\stampdesk-running-S-1-5-21-1-2-3-1000"));
    const std::wstring sid = win32::currentUserSid();
    CHECK_EQ(sid.rfind(L"S-1-5-", 0), size_t{0});
}

CASE(theMutexExistsExactlyWhileAMarkerIsHeld) {
    const std::wstring name = win32::runningMutexName(win32::currentUserSid());
    CHECK(!mutexExists(name));
    {
        const win32::RunningMarker first;
        CHECK(first.held());
        CHECK(mutexExists(name));
        // A second copy of the program runs too: the marker is not a single-instance lock.
        {
            const win32::RunningMarker second;
            CHECK(second.held());
        }
        CHECK(mutexExists(name));
    }
    CHECK(!mutexExists(name));
}

CHECK_MAIN()
