#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

// Checks sign-in passwords on worker threads, so that PBKDF2 (hundreds of milliseconds each) never holds the
// event loop that serves every other request. At most `limit` checks are in progress at once, running or
// waiting for a thread; the caller refuses a sign-in past that rather than let the queue grow without end.
class PasswordCheckPool : public QObject {
    Q_OBJECT
public:
    explicit PasswordCheckPool(int limit, QObject* parent = nullptr);
    // Waits for the checks that are running; answers of checks still to come are dropped.
    ~PasswordCheckPool() override;

    // Checks password against a stored hash (PasswordHasher::verify) and calls done with the outcome later,
    // on this object's thread. False, and done is never called, when `limit` checks are in progress.
    bool check(QString password, QString storedHash, std::function<void(bool matches)> done);

    int inProgress() const { return m_inProgress; }

private:
    void finish(quint64 id, bool matches);

    QThreadPool m_threads;
    int m_limit;
    int m_inProgress = 0;
    quint64 m_lastId = 0;
    // Kept on this thread, so that whatever the callbacks hold is never released on a worker.
    QHash<quint64, std::function<void(bool)>> m_waiting;
};
