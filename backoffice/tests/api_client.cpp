/*
 * Sends one HTTP request, blocks until its reply ends and returns the result as a plain value.
 * Both post overloads and get build on request() and end in send(), where a signal spy turns Qt's
 * asynchronous reply into a wait. That wait runs an event loop, so a Qt application object must
 * exist.
 */
#include "api_client.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace {

constexpr int replyTimeoutMs = 20000;

} // namespace

ApiClient::ApiClient(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl)) {}

QNetworkRequest ApiClient::request(const QString& pathAndQuery) const {
    QNetworkRequest request(QUrl(m_baseUrl.toString() + pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(replyTimeoutMs);
    if (m_ssl)
        request.setSslConfiguration(*m_ssl);
    return request;
}

ApiResponse ApiClient::post(const QString& path, const QByteArray& body, const QString& token) {
    QNetworkRequest req = request(path);
    if (!token.isEmpty())
        req.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + token.toLatin1());
    return send(m_network.post(req, body));
}

ApiResponse ApiClient::post(const QString& path, const QJsonObject& body, const QString& token) {
    return post(path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

ApiResponse ApiClient::get(const QString& pathAndQuery) {
    return send(m_network.get(request(pathAndQuery)));
}

QString ApiClient::signIn(const QString& userId, const QString& password) {
    return post(QStringLiteral("/api/Auth/GetToken"), QJsonObject{{"userid", userId}, {"password", password}})
        .json.value("token")
        .toString();
}

ApiResponse ApiClient::send(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply that has already finished does not signal again, so waiting for it would use up the
    // whole time limit.
    if (!reply->isFinished())
        finished.wait(replyTimeoutMs);
    ApiResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    response.raw = reply->readAll();
    // A body that is not a JSON object becomes an empty object; signIn relies on this to return
    // empty text after a failure.
    response.json = QJsonDocument::fromJson(response.raw).object();
    response.error = reply->error();
    response.errorString = reply->errorString();
    reply->deleteLater();
    return response;
}
