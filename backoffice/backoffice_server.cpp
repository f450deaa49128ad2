/*
 * Turns HTTP requests into BackofficeApi calls and sends the replies back as JSON. A matched
 * request goes from serve through handle to prepare, which checks it, and then to the handler of
 * its route; the reply returns to serve, and send writes and logs it. The sign-in leaves that
 * path: m_passwordChecks takes the password, and a callback sends the answer later. An Answer on
 * the heap carries the responder across that gap. A std::exception on either path ends as a 500
 * reply.
 */
#include "backoffice/backoffice_server.h"

#include "backoffice/api_json.h"
#include "backoffice/console_output.h"
#include "backoffice/guarded_server.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>

#include <array>
#include <exception>

namespace {

using Method = QHttpServerRequest::Method;

const QByteArray jsonType = QByteArrayLiteral("application/json; charset=utf-8");

// Names the method for the log line. Routes accept any method at first, so a PATCH to a POST path
// is named here too; a method outside the list is logged as OTHER.
QString methodName(Method method) {
    switch (method) {
    case Method::Get:
        return QStringLiteral("GET");
    case Method::Post:
        return QStringLiteral("POST");
    case Method::Put:
        return QStringLiteral("PUT");
    case Method::Delete:
        return QStringLiteral("DELETE");
    case Method::Head:
        return QStringLiteral("HEAD");
    case Method::Options:
        return QStringLiteral("OPTIONS");
    case Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

// Every answer: JSON, never kept by a cache (answers hold tokens and personal data).
void write(QHttpServerResponder& responder, const ApiReply& reply) {
    // A reply that brings its own encoded bytes is sent as it is, and its body object is then
    // ignored.
    const QByteArray body = reply.encodedBody.isEmpty()
                                ? QJsonDocument(reply.body).toJson(QJsonDocument::Compact)
                                : reply.encodedBody;
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader(QByteArrayLiteral("Content-Type"), jsonType);
    responder.writeHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    if (reply.status == 429)
        responder.writeHeader(QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1"));
    // Counts the encoded bytes, not the characters. On a connection that stays open the client
    // needs it to find the end of the body.
    responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(body.size()));
    responder.writeBody(body);
}

// Runs a step of a call; a failure under it (the database's) becomes the 500 answer.
template <typename Work> auto guarded(const char* path, Work&& work) -> decltype(work()) {
    // The refusal in the catch must convert to the return type of work, as it does for the
    // optional reply of handle.
    try {
        return work();
    } catch (const std::exception& e) {
        // The exception's text goes to the console; the client gets just the general code.
        ConsoleOutput::error(
            QStringLiteral("%1 failed: %2").arg(QString::fromLatin1(path), QString::fromUtf8(e.what())));
        return BackofficeApi::refusal(500, ResultCode::InternalError);
    }
}

} // namespace

// Everything needed to answer a request after its handler returned: the connection may be gone by then.
struct BackofficeServer::Answer {
    // The clock starts here: the log line counts from when the request was taken up.
    Answer(const QHttpServerRequest& request, QHttpServerResponder&& taken)
        : responder(std::make_shared<QHttpServerResponder>(std::move(taken)))
        , socket(responder->socket())
        , method(methodName(request.method()))
        , path(request.url().path()) {
        timer.start();
    }

    // Declared before socket, whose initializer reads it: members are initialised in the order of
    // declaration.
    std::shared_ptr<QHttpServerResponder> responder;
    // Becomes null when the socket is destroyed, which is how send learns that the connection is
    // gone.
    QPointer<QTcpSocket> socket;
    QString method;
    QString path;
    QElapsedTimer timer;
};

BackofficeServer::BackofficeServer(BackofficeApi& api, ServerSettings settings, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_settings(settings)
    , m_connections(settings.connections)
    , m_passwordChecks(settings.maxConcurrentSignIns) {
    // Static, because the handlers registered below keep a reference to their row and run long
    // after the constructor has returned. The null handler marks the sign-in, which handle passes
    // to signIn.
    static const std::array<Route, 9> routes{{
        {"/api/Auth/GetToken", Method::Post, false, nullptr},
        {"/api/Member/SearchMember", Method::Post, true, &BackofficeApi::searchMember},
        {"/api/Member/MemberDetailInfo", Method::Post, true, &BackofficeApi::memberDetailInfo},
        {"/api/Member/AddTempMember", Method::Post, true, &BackofficeApi::addTempMember},
        {"/api/Stamp/StampSave", Method::Post, true, &BackofficeApi::stampSave},
        {"/api/Stamp/StampSaveCancel", Method::Post, true, &BackofficeApi::stampSaveCancel},
        {"/api/Coupon/CouponUse", Method::Post, true, &BackofficeApi::couponUse},
        {"/api/Coupon/CouponUseCancel", Method::Post, true, &BackofficeApi::couponUseCancel},
        {"/api/Agent/GetAgentVersionInfo", Method::Get, false, &BackofficeApi::agentVersionInfo},
    }};
    for (const Route& route : routes) {
        // The router is given no method, so a GET to a POST path still matches and prepare can
        // answer it with the 405 envelope.
        m_http.route(QString::fromLatin1(route.path),
                     [this, &route](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                         serve(route, request, std::move(responder));
                     });
    }
    m_http.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // Answered before the handler returns, so this Answer can live on the stack.
        Answer answer(request, std::move(responder));
        send(answer, BackofficeApi::refusal(404, ResultCode::NotFound));
    });
}

quint16 BackofficeServer::listen(const QHostAddress& address, quint16 port,
                                 const std::optional<QSslConfiguration>& tls, QString* error) {
    QTcpServer* server = nullptr;
    if (tls) {
        auto* sslServer = new GuardedServer<QSslServer>(m_settings.requests, m_connections, this);
        sslServer->setSslConfiguration(*tls);
        // A handshake is bounded like a request: the connection is counted only once it is done.
        sslServer->setHandshakeTimeout(int(m_settings.connections.idleTimeout.count()));
        server = sslServer;
    } else {
        server = new GuardedServer<QTcpServer>(m_settings.requests, m_connections, this);
    }
    // With the default backlog of 50, a burst of connections arriving while the loop builds a long answer
    // overflows the queue and the kernel resets some of them.
    server->setListenBacklogSize(listenBacklog);
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return 0;
    }
    // Binding comes after listen because QHttpServer expects a server that already listens. The
    // port is read back from the socket: asked for port 0, the system picks one.
    m_http.bind(server);
    return server->serverPort();
}

void BackofficeServer::serve(const Route& route, const QHttpServerRequest& request,
                             QHttpServerResponder&& responder) {
    // The responder is taken over first, so a failure in handle still has something to answer
    // with. It is shared because the sign-in's callback outlives this call.
    auto answer = std::make_shared<Answer>(request, std::move(responder));
    // An empty result means that signIn has arranged the answer; sending here as well would answer
    // the request twice.
    const std::optional<ApiReply> reply = guarded(route.path, [&] { return handle(route, request, answer); });
    if (reply)
        send(*answer, *reply);
}

std::optional<ApiReply> BackofficeServer::handle(const Route& route, const QHttpServerRequest& request,
                                                 const std::shared_ptr<Answer>& answer) {
    const auto prepared = prepare(route, request);
    if (const auto* refusal = std::get_if<ApiReply>(&prepared))
        return *refusal;
    const ApiRequest& apiRequest = std::get<ApiRequest>(prepared);
    if (!route.handler)
        return signIn(apiRequest, answer);
    return (m_api.*route.handler)(apiRequest);
}

std::variant<ApiRequest, ApiReply> BackofficeServer::prepare(const Route& route,
                                                             const QHttpServerRequest& request) const {
    // The checks run in this order so that the JSON of a call that needs a token is parsed only
    // after the token has been accepted.
    if (request.body().size() > m_settings.requests.maxBodyBytes)
        return BackofficeApi::refusal(413, ResultCode::PayloadTooLarge);
    if (request.method() != route.method)
        return BackofficeApi::refusal(405, ResultCode::MethodNotAllowed);

    ApiRequest apiRequest;
    // Read once, so the token check and the handler judge by the same moment.
    apiRequest.now = QDateTime::currentDateTimeUtc();
    if (route.needsToken) {
        apiRequest.session =
            m_api.authenticate(request.value(QByteArrayLiteral("Authorization")), apiRequest.now);
        if (!apiRequest.session)
            return BackofficeApi::refusal(401, ResultCode::Unauthorized);
    }
    if (route.method == Method::Get) {
        apiRequest.query = request.query();
    } else {
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(request.body(), &parseError);
        // An empty body fails to parse, and a top-level array such as [1] parses but is no object:
        // both get 400.
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return BackofficeApi::refusal(400, ResultCode::BadRequest);
        apiRequest.body = document.object();
    }
    return apiRequest;
}

std::optional<ApiReply> BackofficeServer::signIn(const ApiRequest& request,
                                                 const std::shared_ptr<Answer>& answer) {
    auto begun = m_api.beginSignIn(request);
    if (const auto* refusal = std::get_if<ApiReply>(&begun))
        return *refusal;
    // Shared with the callback, which needs the same PasswordCheck for finishSignIn after this
    // call has returned.
    const auto check = std::make_shared<const PasswordCheck>(std::get<PasswordCheck>(std::move(begun)));
    const bool started =
        m_passwordChecks.check(check->password, check->storedHash, [this, answer, check](bool matches) {
            // Guarded again, since the guard in serve has ended by the time the check is done. The
            // clock is read anew for the same reason.
            send(*answer, guarded("/api/Auth/GetToken", [&] {
                return m_api.finishSignIn(*check, matches, QDateTime::currentDateTimeUtc());
            }));
        });
    if (!started)
        return BackofficeApi::refusal(429, ResultCode::TooManyRequests);
    // Pairs with requestAnswered in send. The other routes are answered before their handler
    // returns and skip this step.
    m_connections.requestStarted(answer->socket);
    return std::nullopt; // answered when the check is done
}

void BackofficeServer::send(Answer& answer, const ApiReply& reply) {
    // A client that went away while its request was handled gets nothing; the socket may be gone already.
    if (answer.socket && answer.socket->state() == QAbstractSocket::ConnectedState) {
        write(*answer.responder, reply);
        m_connections.requestAnswered(answer.socket);
    }
    // Logged even when the client has gone, with the status it would have received.
    ConsoleOutput::request(answer.method, answer.path, reply.status, answer.timer.elapsed());
}
