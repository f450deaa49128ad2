#include "app/platform/windows/credential_vault.h"

#include "check.h"

#include <windows.h>

#include <wincred.h>

// Runs in the tests' own Wine prefix, so the bare names of earlier versions ("jwt_token") are free.

namespace {

struct Entry {
    bool exists = false;
    std::string value;
    DWORD persist = 0;
};

Entry readDirectly(const std::wstring& target) {
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        return {};
    }
    Entry entry{true,
                std::string(reinterpret_cast<const char*>(credential->CredentialBlob),
                            credential->CredentialBlobSize),
                credential->Persist};
    CredFree(credential);
    return entry;
}

// An entry as qtkeychain 0.13.2 writes one on Windows: named by its key alone, UTF-8 bytes,
// persisted for the enterprise.
void writeAsQtKeychain(const std::wstring& key, const std::string& value) {
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(key.c_str());
    credential.Comment = const_cast<wchar_t*>(L"QtKeychain");
    credential.CredentialBlobSize = static_cast<DWORD>(value.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(value.data()));
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    CredWriteW(&credential, 0);
}

std::string valueOf(const wincred::ReadResult& read) {
    return read.value.value_or("(absent)");
}

} // namespace

CASE(entriesAreTheProgramsOwnAndKeptForThisPcOnly) {
    const wincred::CredentialVault vault(L"stampdesk-test");
    const std::string token = "header.payload.signature \xed\x86\xa0\xed\x81\xb0"; // "토큰"
    CHECK_EQ(vault.targetName(L"jwt_token"), std::wstring(L"stampdesk-test/jwt_token"));

    CHECK(vault.write(L"jwt_token", token).ok());
    const Entry stored = readDirectly(L"stampdesk-test/jwt_token");
    CHECK(stored.exists);
    CHECK_EQ(stored.value, token);
    CHECK_EQ(stored.persist, DWORD{CRED_PERSIST_LOCAL_MACHINE});
    CHECK(!readDirectly(L"jwt_token").exists);
    CHECK_EQ(valueOf(vault.read(L"jwt_token")), token);

    CHECK(vault.write(L"jwt_token", "replaced").ok());
    CHECK_EQ(valueOf(vault.read(L"jwt_token")), std::string("replaced"));

    CHECK(vault.remove(L"jwt_token").ok());
    const wincred::ReadResult absent = vault.read(L"jwt_token");
    CHECK(absent.status.ok());
    CHECK(!absent.value);
    // Removing what is not there leaves the store as the caller wants it.
    CHECK(vault.remove(L"jwt_token").ok());
}

CASE(bareEntriesOfAnEarlierVersionMoveOnce) {
    const wincred::CredentialVault vault(L"stampdesk-move");
    writeAsQtKeychain(L"jwt_token", "old.session.token");
    writeAsQtKeychain(L"user_id", "counter1");
    writeAsQtKeychain(L"unrelated", "another program's");

    CHECK(vault.moveBareEntries({L"jwt_token", L"user_id"}).ok());
    CHECK_EQ(valueOf(vault.read(L"jwt_token")), std::string("old.session.token"));
    CHECK_EQ(valueOf(vault.read(L"user_id")), std::string("counter1"));
    CHECK_EQ(readDirectly(L"stampdesk-move/user_id").persist, DWORD{CRED_PERSIST_LOCAL_MACHINE});
    CHECK(!readDirectly(L"jwt_token").exists);
    CHECK(!readDirectly(L"user_id").exists);
    CHECK(readDirectly(L"unrelated").exists);

    // Later, another program writes the bare name: it is its own entry now, never taken.
    writeAsQtKeychain(L"jwt_token", "another program's token");
    CHECK(vault.moveBareEntries({L"jwt_token", L"user_id"}).ok());
    CHECK_EQ(valueOf(vault.read(L"jwt_token")), std::string("old.session.token"));
    CHECK_EQ(readDirectly(L"jwt_token").value, std::string("another program's token"));
    CredDeleteW(L"jwt_token", CRED_TYPE_GENERIC, 0);
    CredDeleteW(L"unrelated", CRED_TYPE_GENERIC, 0);
}

CASE(anEntryUnderTheNewNameIsKept) {
    const wincred::CredentialVault vault(L"stampdesk-kept");
    CHECK(vault.write(L"jwt_token", "current").ok());
    writeAsQtKeychain(L"jwt_token", "stale");

    CHECK(vault.moveBareEntries({L"jwt_token"}).ok());
    CHECK_EQ(valueOf(vault.read(L"jwt_token")), std::string("current"));
    CHECK(!readDirectly(L"jwt_token").exists);
}

CASE(aFailureNamesTheCallAndTheSystemsReason) {
    const wincred::Status status{ERROR_ACCESS_DENIED, "CredWriteW"};
    const std::string text = status.describe();
    CHECK_EQ(text.rfind("CredWriteW failed: ", 0), size_t{0});
    CHECK_EQ(text.substr(text.size() - 3), std::string("(5)"));
}

CHECK_MAIN()
