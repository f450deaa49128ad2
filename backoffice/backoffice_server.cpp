#include "backoffice/backoffice_server.h"

#include "backoffice/api_json.h"
#include "backoffice/console_output.h"
#include "backoffice/guarded_server.h"

#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonDocument>

#include <array>
#include <exception>

namespace {

using Method = QHttpServerRequest::Method;

const QByteArray jsonType = QByteArrayLiteral("application/json; charset=utf-8");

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

QHttpServerResponse toResponse(const ApiReply& reply) {
    QHttpServerResponse response(jsonType, QJsonDocument(reply.body).toJson(QJsonDocument::Compact),
                                 static_cast<QHttpServerResponse::StatusCode>(reply.status));
    // Answers hold tokens and personal data: no cache keeps them.
    response.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    return response;
}

} // namespace

BackofficeServer::BackofficeServer(BackofficeApi& api, RequestLimits limits, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_limits(limits) {
    static const std::array<Route, 9> routes{{
        {"/api/Auth/GetToken", Method::Post, false, &BackofficeApi::getToken},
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
        m_http.route(QString::fromLatin1(route.path), [this, &route](const QHttpServerRequest& request) {
            QElapsedTimer timer;
            timer.start();
            const ApiReply reply = handle(route, request);
            QHttpServerResponse response = toResponse(reply);
            ConsoleOutput::request(methodName(request.method()), request.url().path(), reply.status,
                                   timer.elapsed());
            return response;
        });
    }
    m_http.setMissingHandler([](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QByteArray body =
            QJsonDocument(ApiJson::envelope(ResultCode::NotFound)).toJson(QJsonDocument::Compact);
        responder.write(body, jsonType, QHttpServerResponder::StatusCode::NotFound);
        ConsoleOutput::request(methodName(request.method()), request.url().path(), 404, 0);
    });
}

quint16 BackofficeServer::listen(const QHostAddress& address, quint16 port,
                                 const std::optional<QSslConfiguration>& tls, QString* error) {
    QTcpServer* server = nullptr;
    if (tls) {
        auto* sslServer = new GuardedServer<QSslServer>(m_limits, this);
        sslServer->setSslConfiguration(*tls);
        server = sslServer;
    } else {
        server = new GuardedServer<QTcpServer>(m_limits, this);
    }
    if (!server->listen(address, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return 0;
    }
    m_http.bind(server);
    return server->serverPort();
}

ApiReply BackofficeServer::handle(const Route& route, const QHttpServerRequest& request) {
    if (request.body().size() > m_limits.maxBodyBytes)
        return BackofficeApi::refusal(413, ResultCode::PayloadTooLarge);
    if (request.method() != route.method)
        return BackofficeApi::refusal(405, ResultCode::MethodNotAllowed);

    ApiRequest apiRequest;
    apiRequest.now = QDateTime::currentDateTimeUtc();
    try {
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
            if (parseError.error != QJsonParseError::NoError || !document.isObject())
                return BackofficeApi::refusal(400, ResultCode::BadRequest);
            apiRequest.body = document.object();
        }
        return (m_api.*route.handler)(apiRequest);
    } catch (const std::exception& e) {
        ConsoleOutput::error(QStringLiteral("%1 failed: %2")
                                 .arg(QString::fromLatin1(route.path), QString::fromUtf8(e.what())));
        return BackofficeApi::refusal(500, ResultCode::InternalError);
    }
}
