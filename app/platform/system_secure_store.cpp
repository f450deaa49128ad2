#include "app/platform/system_secure_store.h"

#ifdef Q_OS_WIN
#include "app/platform/windows/windows_credential_store.h"
#else
#include "app/platform/keychain_store.h"
#endif

std::shared_ptr<SecureStore> makeSystemSecureStore() {
#ifdef Q_OS_WIN
    // The keys that versions up to 2.0.1 kept under their bare names (through qtkeychain).
    return std::make_shared<WindowsCredentialStore>(
        QStringLiteral("stampdesk"), QStringList{QStringLiteral("jwt_token"), QStringLiteral("user_id")});
#else
    return std::make_shared<KeychainStore>(QStringLiteral("stampdesk"));
#endif
}
