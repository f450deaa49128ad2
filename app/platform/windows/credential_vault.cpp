#include "app/platform/windows/credential_vault.h"

#include <windows.h>

#include <wincred.h>

#include <utility>

namespace wincred {

namespace {

std::string utf8(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    }
    return out;
}

Status failed(const char* call) {
    return Status{GetLastError(), call};
}

ReadResult readTarget(const std::wstring& target) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        if (GetLastError() == ERROR_NOT_FOUND) {
            return {};
        }
        return {failed("CredReadW"), std::nullopt};
    }
    std::string value(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
    CredFree(credential);
    return {Status{}, std::move(value)};
}

Status writeTarget(const std::wstring& target, const std::wstring& key, const std::string& value) {
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(target.c_str());
    credential.Comment = const_cast<wchar_t*>(L"stampdesk");
    credential.UserName = const_cast<wchar_t*>(key.c_str());
    credential.CredentialBlobSize = static_cast<DWORD>(value.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) {
        return failed("CredWriteW");
    }
    return {};
}

Status removeTarget(const std::wstring& target) {
    if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND) {
        return failed("CredDeleteW");
    }
    return {};
}

} // namespace

std::string Status::describe() const {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = length > 0 ? utf8(text, static_cast<int>(length)) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    std::string out = std::string(call) + " failed: ";
    if (!message.empty()) {
        out += message + " ";
    }
    return out + "(" + std::to_string(error) + ")";
}

const wchar_t* const CredentialVault::kMovedMarkerKey = L"bare-entries-moved";

CredentialVault::CredentialVault(std::wstring owner)
    : m_owner(std::move(owner)) {}

std::wstring CredentialVault::targetName(const std::wstring& key) const {
    return m_owner + L"/" + key;
}

ReadResult CredentialVault::read(const std::wstring& key) const {
    return readTarget(targetName(key));
}

Status CredentialVault::write(const std::wstring& key, const std::string& value) const {
    return writeTarget(targetName(key), key, value);
}

Status CredentialVault::remove(const std::wstring& key) const {
    return removeTarget(targetName(key));
}

Status CredentialVault::moveBareEntries(const std::vector<std::wstring>& keys) const {
    const ReadResult marker = read(kMovedMarkerKey);
    if (!marker.status.ok() || marker.value) {
        return marker.status;
    }
    for (const std::wstring& key : keys) {
        const ReadResult bare = readTarget(key);
        if (!bare.status.ok()) {
            return bare.status;
        }
        if (!bare.value) {
            continue;
        }
        const ReadResult current = read(key);
        if (!current.status.ok()) {
            return current.status;
        }
        if (!current.value) {
            if (Status written = write(key, *bare.value); !written.ok()) {
                return written;
            }
        }
        if (Status removed = removeTarget(key); !removed.ok()) {
            return removed;
        }
    }
    return write(kMovedMarkerKey, "1");
}

} // namespace wincred
