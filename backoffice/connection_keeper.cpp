#include "backoffice/connection_keeper.h"

#include <QTcpSocket>
#include <QTimer>

// The keeper's record of one connection, a child of its socket so that it goes when the socket goes.
class ConnectionKeeper::Watch : public QObject {
public:
    Watch(ConnectionKeeper* keeper, QTcpSocket* socket)
        : QObject(socket)
        , m_keeper(keeper)
        , m_socket(socket) {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_keeper->close(m_socket); });
        goIdle();
    }

    ~Watch() override { m_keeper->forget(m_socket, this); }

    void goIdle() {
        m_busy = false;
        m_idleSince = ++m_keeper->m_clock;
        m_timer.start(m_keeper->m_limits.idleTimeout);
    }

    void goBusy() {
        m_busy = true;
        m_timer.stop();
    }

    void retire() { m_timer.stop(); }

    bool isBusy() const { return m_busy; }
    quint64 idleSince() const { return m_idleSince; }

private:
    ConnectionKeeper* m_keeper;
    QTcpSocket* m_socket;
    QTimer m_timer;
    bool m_busy = false;
    quint64 m_idleSince = 0;
};

ConnectionKeeper::ConnectionKeeper(ConnectionLimits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits) {}

bool ConnectionKeeper::admit(QTcpSocket* socket) {
    if (m_watches.size() >= m_limits.maxConnections) {
        QTcpSocket* longestIdle = nullptr;
        quint64 since = 0;
        for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
            if (!it.value()->isBusy() && (!longestIdle || it.value()->idleSince() < since)) {
                longestIdle = it.key();
                since = it.value()->idleSince();
            }
        }
        if (!longestIdle) {
            close(socket);
            return false;
        }
        close(longestIdle);
    }
    m_watches.insert(socket, new Watch(this, socket));
    return true;
}

void ConnectionKeeper::requestStarted(QTcpSocket* socket) {
    if (Watch* watch = m_watches.value(socket))
        watch->goBusy();
}

void ConnectionKeeper::requestAnswered(QTcpSocket* socket) {
    if (Watch* watch = m_watches.value(socket))
        watch->goIdle();
}

void ConnectionKeeper::close(QTcpSocket* socket) {
    // Counted out at once: the socket itself goes only when the event loop deletes it.
    if (Watch* watch = m_watches.value(socket)) {
        watch->retire();
        forget(socket, watch);
    }
    socket->abort();
    // The HTTP server deletes a connection that closes, except one whose request it could not parse: that one
    // it merely stops listening to.
    socket->deleteLater();
}

void ConnectionKeeper::forget(QTcpSocket* socket, const Watch* watch) {
    // A new socket may reuse the address of one that is gone: only its own watch removes an entry.
    const auto it = m_watches.constFind(socket);
    if (it != m_watches.cend() && it.value() == watch)
        m_watches.erase(it);
}
