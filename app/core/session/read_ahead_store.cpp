#include "app/core/session/read_ahead_store.h"

#include "app/core/tasks/detached.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <exception>
#include <optional>

class ReadAheadStore::Early : public QObject {
    Q_OBJECT

public:
    bool answered = false;
    std::optional<QString> value;
    std::exception_ptr error;

    void answer() {
        answered = true;
        emit done();
    }

signals:
    void done();
};

namespace {

QCoro::Task<void> readAhead(std::shared_ptr<SecureStore> store, QString key,
                            std::shared_ptr<ReadAheadStore::Early> early) {
    try {
        early->value = co_await store->read(std::move(key));
    } catch (...) {
        early->error = std::current_exception();
    }
    early->answer();
}

// The store's answer to the read started ahead, as the store gave it. The caller's own time limit
// covers the wait (AuthService gives every store operation one).
QCoro::Task<std::optional<QString>> answerOf(std::shared_ptr<ReadAheadStore::Early> early) {
    if (!early->answered) {
        co_await qCoro(early.get(), &ReadAheadStore::Early::done);
    }
    if (early->error) {
        std::rethrow_exception(early->error);
    }
    co_return early->value;
}

} // namespace

ReadAheadStore::ReadAheadStore(std::shared_ptr<SecureStore> store, const QStringList& keys)
    : m_store(std::move(store)) {
    for (const QString& key : keys) {
        auto early = std::make_shared<Early>();
        m_early.insert(key, early);
        startDetached(readAhead(m_store, key, early), QStringLiteral("ReadAheadStore.read ") + key);
    }
}

ReadAheadStore::~ReadAheadStore() = default;

QCoro::Task<std::optional<QString>> ReadAheadStore::read(QString key) {
    if (const std::shared_ptr<Early> early = m_early.take(key)) {
        return answerOf(early);
    }
    return m_store->read(std::move(key));
}

QCoro::Task<void> ReadAheadStore::write(QString key, QString value) {
    m_early.remove(key);
    return m_store->write(std::move(key), std::move(value));
}

QCoro::Task<void> ReadAheadStore::remove(QString key) {
    m_early.remove(key);
    return m_store->remove(std::move(key));
}

#include "read_ahead_store.moc"
