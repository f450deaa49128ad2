#include "host/win32/running_marker.h"

#include <sddl.h>

#include <vector>

namespace win32 {

std::wstring currentUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    std::wstring text;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

std::wstring runningMutexName(const std::wstring& userSid) {
    return L"Global\\stampdesk-running-" + userSid;
}

RunningMarker::RunningMarker() {
    const std::wstring sid = currentUserSid();
    if (!sid.empty()) {
        // Not owned: holding the handle is what marks the program as running.
        m_mutex = CreateMutexW(nullptr, FALSE, runningMutexName(sid).c_str());
    }
}

RunningMarker::~RunningMarker() {
    if (m_mutex != nullptr) {
        CloseHandle(m_mutex);
    }
}

} // namespace win32
