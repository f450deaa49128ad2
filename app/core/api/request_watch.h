#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QNetworkReply;

// Keeps the limits of one request and reports once how it ended. It belongs to the frame of the
// coroutine waiting for the reply, not to the reply, so it still answers when the client and with it
// the reply are destroyed mid-flight.
//
// Three clocks and one count: the connect limit until the request has left, the receive limit
// between two pieces of the answer, the whole-answer limit from the start, however steadily the
// answer trickles, and the answer's size, declared or received, past which nothing more is read.
class RequestWatch : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        pending,
        finished,
        connectTimedOut,
        receiveTimedOut,
        answerTimedOut,
        tooLarge,
        replyGone
    };

    struct Limits {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds receive;
        std::chrono::milliseconds wholeAnswer;
        qint64 maxAnswerBytes;
    };

    RequestWatch(QNetworkReply* reply, Limits limits);

    Outcome outcome() const { return m_outcome; }
    bool requestSent() const { return m_sent; }
    const Limits& limits() const { return m_limits; }

signals:
    // Emitted once. Waiters connect to it queued (QCoro does), so they resume from the event loop and
    // never inside the reply's own signal emission.
    void settled();

private:
    void markSent();
    // Any piece of the answer proves the request went out, even if requestSent has not come yet.
    void onProgress();
    void onHeaders();
    void onReceived(qint64 received, qint64 total);
    void expire(Outcome outcome);
    void settle(Outcome outcome);

    QPointer<QNetworkReply> m_reply;
    Limits m_limits;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    QTimer m_answerTimer;
    Outcome m_outcome = Outcome::pending;
    bool m_sent = false;
};
