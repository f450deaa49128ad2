#pragma once

#include "backoffice/connection_keeper.h"
#include "backoffice/request_size_guard.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

// A listening server (QTcpServer or QSslServer) whose connections are admitted by the ConnectionKeeper and
// get a RequestSizeGuard before the HTTP server takes them over.
template <typename Server> class GuardedServer final : public Server {
public:
    GuardedServer(RequestLimits limits, ConnectionKeeper& connections, QObject* parent = nullptr)
        : Server(parent)
        , m_limits(limits)
        , m_connections(connections) {}

    QTcpSocket* nextPendingConnection() override {
        while (QTcpSocket* socket = Server::nextPendingConnection()) {
            if (!m_connections.admit(socket))
                continue;
            RequestSizeGuard::attach(socket, m_limits);
            return socket;
        }
        return nullptr;
    }

private:
    RequestLimits m_limits;
    ConnectionKeeper& m_connections;
};
