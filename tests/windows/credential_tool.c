/* credential_tool: the current user's Windows credential set, as the Windows smoke test
 * (scripts/test-windows) reads and prepares it under Wine.
 *   list                       prints one line per generic credential:
 *                              "<target name>\tpersist=<n>\tbytes=<size of the value>" (the value itself
 *                              is never printed)
 *   write-bare <key> <value>   writes an entry as versions up to 2.0.1 did through qtkeychain 0.13.2:
 *                              named by its key alone, the value as UTF-8, persisted for the enterprise
 * Exit status 0 on success. Built by the smoke test with mingw-w64: -municode -static. */
#include <windows.h>

#include <wincred.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

static void print_utf8(const wchar_t* text) {
    char utf8[4096];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL);
    fputs(utf8, stdout);
}

static int list(void) {
    DWORD count = 0;
    PCREDENTIALW* credentials = NULL;
    if (!CredEnumerateW(NULL, 0, &count, &credentials)) {
        return GetLastError() == ERROR_NOT_FOUND ? 0 : 1;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (credentials[i]->Type != CRED_TYPE_GENERIC) {
            continue;
        }
        print_utf8(credentials[i]->TargetName);
        printf("\tpersist=%lu\tbytes=%lu\n", credentials[i]->Persist, credentials[i]->CredentialBlobSize);
    }
    CredFree(credentials);
    return 0;
}

static int write_bare(const wchar_t* key, const wchar_t* value) {
    char utf8[8192];
    int size = WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, NULL, NULL);
    CREDENTIALW credential;
    memset(&credential, 0, sizeof credential);
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = (wchar_t*)key;
    credential.Comment = L"QtKeychain";
    credential.CredentialBlobSize = size > 0 ? (DWORD)(size - 1) : 0;
    credential.CredentialBlob = (LPBYTE)utf8;
    credential.Persist = CRED_PERSIST_ENTERPRISE;
    return CredWriteW(&credential, 0) ? 0 : 1;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && wcscmp(argv[1], L"list") == 0) {
        return list();
    }
    if (argc == 4 && wcscmp(argv[1], L"write-bare") == 0) {
        return write_bare(argv[2], argv[3]);
    }
    fputs("usage: credential_tool list | write-bare <key> <value>\n", stderr);
    return 2;
}
