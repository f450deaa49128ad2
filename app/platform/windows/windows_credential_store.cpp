#include "app/platform/windows/windows_credential_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>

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

// Lives in the waiting coroutine's frame; a late answer finds it gone through a QPointer.
class Relay : public QObject {
    Q_OBJECT
signals:
    void done();
};

// Runs `job` from the event loop, after the caller has started waiting, and hands its outcome back.
// Calls posted this way run in the order they were made.
QCoro::Task<Outcome> whenEventLoopRuns(std::shared_ptr<WindowsCredentialStore::Shared> shared,
                                       std::function<Outcome(WindowsCredentialStore::Shared&)> job) {
    auto outcome = std::make_shared<std::optional<Outcome>>();
    Relay relay;
    QPointer<Relay> waiting(&relay);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [shared, job = std::move(job), outcome, waiting]() {
            Outcome result;
            if (!shared->earlierEntriesMoved) {
                result.status = shared->vault.moveBareEntries(shared->earlierKeys);
                shared->earlierEntriesMoved = result.status.ok();
            }
            if (result.status.ok()) {
                result = job(*shared);
            }
            *outcome = std::move(result);
            if (waiting) {
                emit waiting->done();
            }
        },
        Qt::QueuedConnection);
    co_await qCoro(&relay, &Relay::done);
    co_return std::move(**outcome);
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
    const Outcome outcome = co_await whenEventLoopRuns(m_shared, [key = key.toStdWString()](Shared& shared) {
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
    const Outcome outcome = co_await whenEventLoopRuns(
        m_shared, [key = key.toStdWString(), value = value.toStdString()](Shared& shared) {
            return Outcome{shared.vault.write(key, value), std::nullopt};
        });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
}

QCoro::Task<void> WindowsCredentialStore::remove(QString key) {
    const Outcome outcome = co_await whenEventLoopRuns(m_shared, [key = key.toStdWString()](Shared& shared) {
        return Outcome{shared.vault.remove(key), std::nullopt};
    });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
}

#include "windows_credential_store.moc"
