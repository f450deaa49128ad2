#include "app/platform/windows/windows_credential_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>
#include <QThread>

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

// One thread for every store call of the program, with an event loop of its own: calls posted to it
// run in the order they were made. It lives until the program ends.
QObject& storeThread() {
    static QThread* const thread = [] {
        auto* started = new QThread;
        started->setObjectName(QStringLiteral("credential store"));
        started->start();
        return started;
    }();
    static QObject* const context = [] {
        auto* made = new QObject;
        made->moveToThread(thread);
        return made;
    }();
    return *context;
}

// Runs `job` on the store's thread and waits for its outcome, which is handed back on the GUI thread.
QCoro::Task<Outcome> onStoreThread(std::shared_ptr<WindowsCredentialStore::Shared> shared,
                                   std::function<Outcome(WindowsCredentialStore::Shared&)> job) {
    auto outcome = std::make_shared<std::optional<Outcome>>();
    Relay relay;
    QPointer<Relay> waiting(&relay);
    QMetaObject::invokeMethod(
        &storeThread(),
        [shared, job = std::move(job), outcome, waiting]() mutable {
            Outcome result;
            if (!shared->earlierEntriesMoved) {
                result.status = shared->vault.moveBareEntries(shared->earlierKeys);
                shared->earlierEntriesMoved = result.status.ok();
            }
            if (result.status.ok()) {
                result = job(*shared);
            }
            QCoreApplication* application = QCoreApplication::instance();
            if (application == nullptr) {
                return; // the program is ending: nobody waits any more
            }
            QMetaObject::invokeMethod(
                application,
                [outcome, waiting = std::move(waiting), result = std::move(result)]() mutable {
                    *outcome = std::move(result);
                    if (waiting) {
                        emit waiting->done();
                    }
                },
                Qt::QueuedConnection);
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
    const Outcome outcome = co_await onStoreThread(m_shared, [key = key.toStdWString()](Shared& shared) {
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
    const Outcome outcome = co_await onStoreThread(
        m_shared, [key = key.toStdWString(), value = value.toStdString()](Shared& shared) {
            return Outcome{shared.vault.write(key, value), std::nullopt};
        });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
}

QCoro::Task<void> WindowsCredentialStore::remove(QString key) {
    const Outcome outcome = co_await onStoreThread(m_shared, [key = key.toStdWString()](Shared& shared) {
        return Outcome{shared.vault.remove(key), std::nullopt};
    });
    if (!outcome.status.ok()) {
        throw storeError(outcome.status);
    }
}

#include "windows_credential_store.moc"
