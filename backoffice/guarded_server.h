#pragma once

#include "backoffice/request_size_guard.h"

#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

// A listening server (QTcpServer or QSslServer) whose connections get a RequestSizeGuard before the HTTP
// server takes them over.
template <typename Server> class GuardedServer final : public Server {
public:
    explicit GuardedServer(RequestLimits limits, QObject* parent = nullptr)
        : Server(parent)
        , m_limits(limits) {}

    QTcpSocket* nextPendingConnection() override {
        QTcpSocket* socket = Server::nextPendingConnection();
        if (socket)
            RequestSizeGuard::attach(socket, m_limits);
        return socket;
    }

private:
    RequestLimits m_limits;
};
