#pragma once

#include "app/core/ports/secure_store.h"
#include "app/platform/windows/credential_vault.h"

#include <QString>
#include <QStringList>

#include <memory>

// The Windows credential set under stampdesk's own names (CredentialVault): generic credentials
// "<owner>/<key>", kept for this PC only. The credential calls are local and quick: each operation
// runs when it is asked for, so a later call never overtakes an earlier one; the time limit on store
// operations stays the caller's (AuthService's). Before the first operation of the run, the
// bare-named entries of `earlierKeys` that an earlier version wrote are moved once
// (CredentialVault::moveBareEntries); a failed move is that operation's failure and is tried again by
// the next one.
class WindowsCredentialStore final : public SecureStore {
public:
    WindowsCredentialStore(QString owner, QStringList earlierKeys);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
