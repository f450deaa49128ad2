#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QNetworkReply;

// Keeps the time limits of one request and reports once how it ended. It belongs to the frame of
// the coroutine waiting for the reply, not to the reply, so it still answers when the client and
// with it the reply are destroyed mid-flight.
class RequestWatch : public QObject {
    Q_OBJECT

public:
    enum class Outcome { pending, finished, connectTimedOut, receiveTimedOut, replyGone };

    RequestWatch(QNetworkReply* reply, std::chrono::milliseconds connectTimeout,
                 std::chrono::milliseconds receiveTimeout);

    Outcome outcome() const { return m_outcome; }
    bool requestSent() const { return m_sent; }

signals:
    // Emitted once. Waiters connect to it queued (QCoro does), so they resume from the event loop and
    // never inside the reply's own signal emission.
    void settled();

private:
    void markSent();
    // Any piece of the answer proves the request went out, even if requestSent has not come yet.
    void onProgress();
    void expire(Outcome outcome);
    void settle(Outcome outcome);

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    Outcome m_outcome = Outcome::pending;
    bool m_sent = false;
};
