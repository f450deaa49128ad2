#pragma once

// The current user's Windows credential set, as the secure store keeps stampdesk's session in it. No
// Qt: the Windows layer's tests use it under Wine (tests/win32/).

#include <optional>
#include <string>
#include <vector>

namespace wincred {

// What the credential set answered: ok, or the call that failed with its Windows error code.
struct Status {
    unsigned long error = 0;
    const char* call = "";

    bool ok() const { return error == 0; }
    // "CredWriteW failed: Access is denied. (5)", as UTF-8.
    std::string describe() const;
};

struct ReadResult {
    Status status;
    std::optional<std::string> value; // UTF-8; nothing when the entry does not exist
};

// Entries are generic credentials named "<owner>/<key>" (for instance "stampdesk/jwt_token"), so that
// no other program's entry of the same key is read or overwritten, and kept for this PC only
// (CRED_PERSIST_LOCAL_MACHINE): a roaming profile does not carry the session to other PCs. Values are
// held as UTF-8 bytes.
class CredentialVault {
public:
    explicit CredentialVault(std::wstring owner);

    std::wstring targetName(const std::wstring& key) const;

    ReadResult read(const std::wstring& key) const;
    Status write(const std::wstring& key, const std::string& value) const;
    // Removing an entry that does not exist succeeds.
    Status remove(const std::wstring& key) const;

    // Earlier versions kept the session through qtkeychain 0.13, which names a credential by its key
    // alone and persists it for the enterprise (roaming). Moves such entries of `keys` to this vault's
    // names and removes them, once: a marker entry records that the move was done, so that a bare
    // entry another program writes later is never taken. An entry already present under the new name
    // is kept. Returns the first failure; nothing is marked done then, and the next start tries again.
    Status moveBareEntries(const std::vector<std::wstring>& keys) const;

    // The marker's key: "<owner>/bare-entries-moved".
    static const wchar_t* const kMovedMarkerKey;

private:
    std::wstring m_owner;
};

} // namespace wincred
