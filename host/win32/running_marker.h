#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// The text form ("S-1-5-21-...") of the security identifier of the user this process runs as, or ""
// when the process's token cannot be read.
std::wstring currentUserSid();

// The name of the mutex stampdesk.exe holds while it runs: "Global\stampdesk-running-" followed by
// the user's SID. One name per Windows user, seen from every session, so that an installer run by an
// administrator, another user or a deployment service finds every signed-on user's running program
// (it looks the name up for each SID under HKEY_USERS).
std::wstring runningMutexName(const std::wstring& userSid);

// Holds that mutex for the current user as long as it lives. It is not a single-instance lock: a
// second copy of the program opens the same mutex and runs as well; the mutex goes when the last
// copy ends.
class RunningMarker {
public:
    RunningMarker();
    ~RunningMarker();
    RunningMarker(const RunningMarker&) = delete;
    RunningMarker& operator=(const RunningMarker&) = delete;

    bool held() const { return m_mutex != nullptr; }

private:
    HANDLE m_mutex = nullptr;
};

} // namespace win32
