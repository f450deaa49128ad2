#pragma once

#include "backoffice/backoffice_api.h"
#include "backoffice/request_size_guard.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QSslConfiguration>

#include <optional>

class QHttpServerRequest;

// The HTTP side of the back office: listens (plain or TLS), routes the nine paths to BackofficeApi, checks
// the method, the body size, the bearer token and the JSON before a handler runs, answers every failure
// with the JSON envelope, and writes one log line per request.
class BackofficeServer : public QObject {
    Q_OBJECT
public:
    explicit BackofficeServer(BackofficeApi& api, RequestLimits limits = {}, QObject* parent = nullptr);

    // The port now listened on, or 0 with the reason in error. With tls, the server speaks HTTPS only.
    quint16 listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls,
                   QString* error);

private:
    using Handler = ApiReply (BackofficeApi::*)(const ApiRequest&);
    struct Route {
        const char* path;
        QHttpServerRequest::Method method;
        bool needsToken;
        Handler handler;
    };

    ApiReply handle(const Route& route, const QHttpServerRequest& request);

    BackofficeApi& m_api;
    RequestLimits m_limits;
    QHttpServer m_http;
};
