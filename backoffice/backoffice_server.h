#pragma once

#include "backoffice/backoffice_api.h"
#include "backoffice/connection_keeper.h"
#include "backoffice/password_check_pool.h"
#include "backoffice/request_size_guard.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QSslConfiguration>

#include <memory>
#include <optional>
#include <variant>

class QHttpServerRequest;
class QHttpServerResponder;

struct ServerSettings {
    RequestLimits requests;
    ConnectionLimits connections;
    int maxConcurrentSignIns = 8;
};

// The HTTP side of the back office: listens (plain or TLS), routes the nine paths to BackofficeApi, checks
// the method, the body size, the bearer token and the JSON before a handler runs, answers every failure
// with the JSON envelope, and writes one log line per request. Sign-in passwords are checked on worker
// threads (429 past ServerSettings::maxConcurrentSignIns); connections are kept within their limits.
class BackofficeServer : public QObject {
    Q_OBJECT
public:
    // Connections waiting to be accepted while the event loop is busy; the kernel caps it (somaxconn).
    static constexpr int listenBacklog = 1024;

    explicit BackofficeServer(BackofficeApi& api, ServerSettings settings = {}, QObject* parent = nullptr);

    // The port now listened on, or 0 with the reason in error. With tls, the server speaks HTTPS only.
    quint16 listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls,
                   QString* error);

private:
    using Handler = ApiReply (BackofficeApi::*)(const ApiRequest&);
    struct Route {
        const char* path;
        QHttpServerRequest::Method method;
        bool needsToken;
        Handler handler; // none for the sign-in, which is answered later
    };
    struct Answer;

    void serve(const Route& route, const QHttpServerRequest& request, QHttpServerResponder&& responder);
    // The answer, or nothing when it follows later.
    std::optional<ApiReply> handle(const Route& route, const QHttpServerRequest& request,
                                   const std::shared_ptr<Answer>& answer);
    // The shared checks (size, method, token, JSON): the request for the handler, or the refusal.
    std::variant<ApiRequest, ApiReply> prepare(const Route& route, const QHttpServerRequest& request) const;
    // The refusal, or nothing: the answer follows when the password check is done.
    std::optional<ApiReply> signIn(const ApiRequest& request, const std::shared_ptr<Answer>& answer);
    void send(Answer& answer, const ApiReply& reply);

    BackofficeApi& m_api;
    ServerSettings m_settings;
    // Declared before m_http: the connections it watches go with m_http, and tell it so on their way.
    ConnectionKeeper m_connections;
    PasswordCheckPool m_passwordChecks;
    QHttpServer m_http;
};
