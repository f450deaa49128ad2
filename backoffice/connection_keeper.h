#pragma once

#include <QHash>
#include <QObject>

#include <chrono>

class QTcpSocket;

struct ConnectionLimits {
    int maxConnections = 256;
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(10);
};

// Keeps the server's open connections within ConnectionLimits, so that idle or slow clients cannot use up
// the process's file descriptors and lock everyone else out. A connection has idleTimeout to send a complete
// request, counted from when it opened and again from each answer; one that has not is closed (a request
// being handled has no limit). When a new connection would pass maxConnections, the connection that has been
// waiting longest for a request is closed to make room; the new one is refused only when every open
// connection has a request in progress.
class ConnectionKeeper : public QObject {
    Q_OBJECT
public:
    explicit ConnectionKeeper(ConnectionLimits limits, QObject* parent = nullptr);

    const ConnectionLimits& limits() const { return m_limits; }
    int openConnections() const { return int(m_watches.size()); }

    // Takes a newly accepted connection under watch. False when it had to be refused; it is closed then.
    bool admit(QTcpSocket* socket);
    // A complete request was read from the connection: no time limit until it is answered.
    void requestStarted(QTcpSocket* socket);
    // The connection's request was answered: its time for the next one starts now.
    void requestAnswered(QTcpSocket* socket);

private:
    class Watch;

    void close(QTcpSocket* socket);
    void forget(QTcpSocket* socket, const Watch* watch);

    ConnectionLimits m_limits;
    QHash<QTcpSocket*, Watch*> m_watches;
    quint64 m_clock = 0; // orders the moments connections went idle
};
