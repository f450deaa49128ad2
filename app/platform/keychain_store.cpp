#include "app/platform/keychain_store.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <optional>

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

} // namespace

// Where the store's jobs run. On Linux a job's work happens in callbacks of the main loop of the thread
// that started it: loading libsecret and GIO, opening the Secret Service's encrypted session (a key
// exchange), the D-Bus round trips. In a thread of their own they neither wait for the UI thread nor
// hold it up: the start-up reads the stored session while the UI thread loads the fonts and asks the
// server for the latest version.
//
// One for the process, made on first use and ended at exit: qtkeychain queues every job through one
// executor of its own for the whole process, a QObject that lives in the thread that started the first
// job. A job started in another thread would talk to it across threads, and its queued "destroyed"
// notice would reach the executor after the job was freed. Every store shares this thread, and every
// operation under way holds it, so a store destroyed while a job runs still gets its answer.
class KeychainStore::JobThread {
public:
    static std::shared_ptr<JobThread> shared() {
        static const std::shared_ptr<JobThread> thread = std::make_shared<JobThread>();
        return thread;
    }

    JobThread() {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~JobThread() {
        m_thread.quit();
        m_thread.wait();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Makes the job on the thread, starts it there and completes with what it reported. The answer
    // crosses back through a future (written before the future finishes, read after), which the
    // waiting coroutine awaits on its own thread.
    QCoro::Task<JobOutcome> run(std::function<QKeychain::Job*()> makeJob) {
        struct Answer {
            QPromise<void> promise;
            std::optional<JobOutcome> outcome;
        };
        auto answer = std::make_shared<Answer>();
        const QFuture<void> finished = answer->promise.future();
        answer->promise.start();
        QMetaObject::invokeMethod(
            &m_context,
            [answer, makeJob = std::move(makeJob)] {
                QKeychain::Job* job = makeJob();
                job->setAutoDelete(true);
                QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job* done) {
                    const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(done);
                    answer->outcome =
                        JobOutcome{done->error(), done->errorString(), read ? read->textData() : QString()};
                    answer->promise.finish();
                });
                job->start();
            },
            Qt::QueuedConnection);
        co_await finished;
        // A future given up unfinished (its thread ended first) holds no answer.
        if (!answer->outcome) {
            co_return JobOutcome{
                QKeychain::OtherError, QStringLiteral("the keychain job did not answer"), {}};
        }
        co_return *answer->outcome;
    }

private:
    QThread m_thread;
    QObject m_context;
};

namespace {

QCoro::Task<std::optional<QString>> readEntry(std::shared_ptr<KeychainStore::JobThread> thread,
                                              QString service, QString key) {
    // Named, not a temporary of the co_await expression: GCC 12 destroys such temporaries twice.
    std::function<QKeychain::Job*()> makeJob = [service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    };
    const JobOutcome outcome = co_await thread->run(std::move(makeJob));
    if (outcome.error == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (outcome.error != QKeychain::NoError) {
        throw jobError(outcome);
    }
    co_return outcome.text;
}

QCoro::Task<void> writeEntry(std::shared_ptr<KeychainStore::JobThread> thread, QString service, QString key,
                             QString value) {
    std::function<QKeychain::Job*()> makeJob = [service, key, value] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    };
    const JobOutcome outcome = co_await thread->run(std::move(makeJob));
    if (outcome.error != QKeychain::NoError) {
        throw jobError(outcome);
    }
}

QCoro::Task<void> removeEntry(std::shared_ptr<KeychainStore::JobThread> thread, QString service,
                              QString key) {
    std::function<QKeychain::Job*()> makeJob = [service, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    };
    const JobOutcome outcome = co_await thread->run(std::move(makeJob));
    // Removing what is not there leaves the store as the caller wants it.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) {
        throw jobError(outcome);
    }
}

} // namespace

KeychainStore::KeychainStore(QString service)
    : m_service(std::move(service))
    , m_thread(JobThread::shared()) {}

KeychainStore::~KeychainStore() = default;

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key) {
    return readEntry(m_thread, m_service, std::move(key));
}

QCoro::Task<void> KeychainStore::write(QString key, QString value) {
    return writeEntry(m_thread, m_service, std::move(key), std::move(value));
}

QCoro::Task<void> KeychainStore::remove(QString key) {
    return removeEntry(m_thread, m_service, std::move(key));
}
