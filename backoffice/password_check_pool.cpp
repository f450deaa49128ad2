/*
 * Each accepted check gets a number, parks its callback in m_waiting under it and sends a worker
 * off with the number and the two texts. The outcome returns through the event loop to finish, so
 * the counters and the table are touched on the owner's thread alone and need no lock.
 */
#include "backoffice/password_check_pool.h"

#include "backoffice/password_hasher.h"

#include <QThread>

#include <algorithm>

PasswordCheckPool::PasswordCheckPool(int limit, QObject* parent)
    : QObject(parent)
    , m_limit(limit) {
    // More threads than cores would only make each check slower.
    m_threads.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, limit));
}

PasswordCheckPool::~PasswordCheckPool() {
    // Checks not yet started are discarded; running ones must be waited for, because their lambdas
    // still use this object.
    m_threads.clear();
    m_threads.waitForDone();
}

bool PasswordCheckPool::check(QString password, QString storedHash, std::function<void(bool)> done) {
    if (m_inProgress >= m_limit)
        return false;
    ++m_inProgress;
    const quint64 id = ++m_lastId;
    m_waiting.insert(id, std::move(done));
    m_threads.start([this, id, password = std::move(password), storedHash = std::move(storedHash)] {
        const bool matches = PasswordHasher::verify(password, storedHash);
        // Queued to this object: dropped, not run, if it is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, id, matches] { finish(id, matches); }, Qt::QueuedConnection);
    });
    return true;
}

void PasswordCheckPool::finish(quint64 id, bool matches) {
    const std::function<void(bool)> done = m_waiting.take(id);
    // Lowered before the callback runs, so that done can start another check even if the pool was
    // full.
    --m_inProgress;
    if (done)
        done(matches);
}
