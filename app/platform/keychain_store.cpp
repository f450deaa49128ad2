#include "app/platform/keychain_store.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

using std::chrono::milliseconds;

SecureStoreError timeLimitError(const QString& operation, const QString& key, milliseconds limit) {
    return SecureStoreError(QStringLiteral("the keychain did not answer the %1 of %2 within %3 ms")
                                .arg(operation, key)
                                .arg(limit.count())
                                .toStdString());
}

// What a finished job reported, copied out while the job still exists: it deletes itself right after.
struct JobOutcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

SecureStoreError jobError(const JobOutcome& outcome) {
    return SecureStoreError(outcome.errorString.toStdString());
}

// Lives in the waiting coroutine's frame. The job's own `finished` is not awaited directly: a queued
// delivery to the job can be overtaken by the job's deferred deletion (QTest's waits flush deferred
// deletions first), which would leave the wait hanging.
class JobRelay : public QObject {
    Q_OBJECT
signals:
    void done();
};

// Starts the job and waits at most `limit` for it; nothing when the limit passed first. The job has no
// parent and deletes itself when it finishes, so it is never touched here after the wait, and a job
// that finishes after the limit writes into an outcome nobody reads any more.
QCoro::Task<std::optional<JobOutcome>> run(QKeychain::Job* job, milliseconds limit) {
    auto outcome = std::make_shared<std::optional<JobOutcome>>();
    JobRelay relay;
    QPointer<JobRelay> waiting(&relay);
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job* finished) {
        const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(finished);
        *outcome =
            JobOutcome{finished->error(), finished->errorString(), read ? read->textData() : QString()};
        if (waiting) {
            emit waiting->done();
        }
    });
    // Awaited before start(): a job that fails at once emits `finished` inside start().
    auto done = qCoro(&relay, &JobRelay::done, limit);
    job->start();
    co_await std::move(done);
    co_return *outcome;
}

QCoro::Task<std::optional<QString>> readEntry(QString service, milliseconds limit, QString key) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    const auto outcome = co_await run(job, limit);
    if (!outcome) {
        throw timeLimitError(QStringLiteral("read"), key, limit);
    }
    if (outcome->error == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (outcome->error != QKeychain::NoError) {
        throw jobError(*outcome);
    }
    co_return outcome->text;
}

QCoro::Task<void> writeEntry(QString service, milliseconds limit, QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(value);
    const auto outcome = co_await run(job, limit);
    if (!outcome) {
        throw timeLimitError(QStringLiteral("write"), key, limit);
    }
    if (outcome->error != QKeychain::NoError) {
        throw jobError(*outcome);
    }
}

QCoro::Task<void> removeEntry(QString service, milliseconds limit, QString key) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    const auto outcome = co_await run(job, limit);
    if (!outcome) {
        throw timeLimitError(QStringLiteral("removal"), key, limit);
    }
    // Removing what is not there leaves the store as the caller wants it.
    if (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound) {
        throw jobError(*outcome);
    }
}

} // namespace

KeychainStore::KeychainStore(QString service, std::chrono::milliseconds limit)
    : m_service(std::move(service))
    , m_limit(limit) {}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key) {
    return readEntry(m_service, m_limit, std::move(key));
}

QCoro::Task<void> KeychainStore::write(QString key, QString value) {
    return writeEntry(m_service, m_limit, std::move(key), std::move(value));
}

QCoro::Task<void> KeychainStore::remove(QString key) {
    return removeEntry(m_service, m_limit, std::move(key));
}

#include "keychain_store.moc"
