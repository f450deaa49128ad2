#include "app/platform/keychain_store.h"

#include <QCoro/QCoroSignal>
#include <QObject>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {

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

// Starts the job and waits for it to finish. The job has no parent and deletes itself when it
// finishes, so it is never touched here after the wait; should the waiting caller have gone (its own
// time limit passed and it moved on), a late answer writes into an outcome nobody reads any more.
QCoro::Task<JobOutcome> run(QKeychain::Job* job) {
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
    job->start();
    // A job that fails at once has finished inside start(), before anything could wait for it.
    if (!*outcome) {
        co_await qCoro(&relay, &JobRelay::done);
    }
    co_return **outcome;
}

QCoro::Task<std::optional<QString>> readEntry(QString service, QString key) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    const JobOutcome outcome = co_await run(job);
    if (outcome.error == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (outcome.error != QKeychain::NoError) {
        throw jobError(outcome);
    }
    co_return outcome.text;
}

QCoro::Task<void> writeEntry(QString service, QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(value);
    const JobOutcome outcome = co_await run(job);
    if (outcome.error != QKeychain::NoError) {
        throw jobError(outcome);
    }
}

QCoro::Task<void> removeEntry(QString service, QString key) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    const JobOutcome outcome = co_await run(job);
    // Removing what is not there leaves the store as the caller wants it.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        throw jobError(outcome);
    }
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key) {
    return readEntry(m_service, std::move(key));
}

QCoro::Task<void> KeychainStore::write(QString key, QString value) {
    return writeEntry(m_service, std::move(key), std::move(value));
}

QCoro::Task<void> KeychainStore::remove(QString key) {
    return removeEntry(m_service, std::move(key));
}

#include "keychain_store.moc"
