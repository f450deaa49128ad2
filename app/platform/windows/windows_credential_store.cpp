#include "app/platform/windows/windows_credential_store.h"

#include <functional>
#include <vector>

struct WindowsCredentialStore::Shared {
    wincred::CredentialVault vault;
    std::vector<std::wstring> earlierKeys;
    // Touched on the store's thread only.
    bool earlierEntriesMoved = false;
};

namespace {

struct Outcome {
    wincred::Status status;
    std::optional<std::string> value;
};

// Runs `job` at once, after the one-time move of the earlier version's entries. The credential calls
// are local and answer at once, and calls run in the order they are made. (Run on a thread of their
// own, with the answer posted back, the program crashed under Wine in Qt's painting code; not
// diagnosed further.)
Outcome run(WindowsCredentialStore::Shared& shared,
            const std::function<Outcome(WindowsCredentialStore::Shared&)>& job) {
    if (!shared.earlierEntriesMoved) {
        const wincred::Status moved = shared.vault.moveBareEntries(shared.earlierKeys);
        if (!moved.ok()) {
            return Outcome{moved, std::nullopt};
        }
        shared.earlierEntriesMoved = true;
    }
    return job(shared);
}

SecureStoreError storeError(const wincred::Status& status) {
    return SecureStoreError(status.describe());
}

} // namespace

WindowsCredentialStore::WindowsCredentialStore(QString owner, QStringList earlierKeys)
    : m_shared(std::make_shared<Shared>(Shared{wincred::CredentialVault(owner.toStdWString()), {}})) {
    for (const QString& key : earlierKeys) {
        m_shared->earlierKeys.push_back(key.toStdWString());
    }
}

QCoro::Task<std::optional<QString>> WindowsCredentialStore::read(QString key) {
    const Outcome outcome = run(*m_shared, [key = key.toStdWString()](Shared& shared) {
        wincred::ReadResult read = shared.vault.read(key);
        return Outcome{read.status, std::move(read.value)};
    });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
    if (!outcome.value) {
        co_return std::nullopt;
    }
    co_return QString::fromStdString(*outcome.value);
}

QCoro::Task<void> WindowsCredentialStore::write(QString key, QString value) {
    const Outcome outcome =
        run(*m_shared, [key = key.toStdWString(), value = value.toStdString()](Shared& shared) {
            return Outcome{shared.vault.write(key, value), std::nullopt};
        });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
    co_return;
}

QCoro::Task<void> WindowsCredentialStore::remove(QString key) {
    const Outcome outcome = run(*m_shared, [key = key.toStdWString()](Shared& shared) {
        return Outcome{shared.vault.remove(key), std::nullopt};
    });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
    co_return;
}
