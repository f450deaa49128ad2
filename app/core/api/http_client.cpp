#include "app/core/api/http_client.h"

#include "app/core/api/failure_classification.h"
#include "app/core/api/one_shot_body.h"
#include "app/core/api/request_watch.h"
#include "app/core/model/parse_error.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QVariant>

#include <utility>

namespace {

struct LaterDeleter {
    void operator()(QObject* object) const {
        if (object != nullptr) {
            object->deleteLater();
        }
    }
};

// The manager owns the replies too: when the client goes, the manager deletes the reply under us,
// so it is released through a guarded pointer.
struct ReplyRelease {
    QPointer<QNetworkReply> reply;
    ~ReplyRelease() {
        if (reply) {
            reply->deleteLater();
        }
    }
};

// A refused answer whose body passed the bound is still the server's refusal: its status decides, and
// its body is not kept. An accepted one cannot be read, so it is an answer of the wrong shape.
HttpResponse tooLargeAnswer(QNetworkReply* reply, qint64 maxBytes) {
    const QString detail = QStringLiteral("the answer passed the limit of %1 bytes").arg(maxBytes);
    const QVariant status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        HttpBody body;
        body.kind = HttpBody::Kind::Text;
        body.text = QStringLiteral("(not kept: ") + detail + QLatin1Char(')');
        throw HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status %1").arg(status.toInt()),
                          HttpResponse{status.toInt(), std::move(body)});
    }
    throw ParseError(detail.toStdString());
}

QCoro::Task<HttpResponse> awaitReply(QNetworkReply* rawReply, RequestWatch::Limits limits) {
    const ReplyRelease release{rawReply};
    const std::unique_ptr<RequestWatch, LaterDeleter> watch(new RequestWatch(rawReply, limits));
    if (watch->outcome() == RequestWatch::Outcome::pending) {
        co_await qCoro(watch.get(), &RequestWatch::settled);
    }
    const HttpFailure::Sent sent = watch->requestSent() ? HttpFailure::Sent::yes : HttpFailure::Sent::no;
    switch (watch->outcome()) {
    case RequestWatch::Outcome::connectTimedOut:
        throw HttpFailure(
            HttpFailureKind::connectionTimeout,
            QStringLiteral("the request was not sent within %1 ms").arg(limits.connect.count()));
    case RequestWatch::Outcome::receiveTimedOut:
        throw HttpFailure(HttpFailureKind::receiveTimeout,
                          QStringLiteral("the server sent nothing for %1 ms").arg(limits.receive.count()),
                          std::nullopt, HttpFailure::Sent::yes);
    case RequestWatch::Outcome::answerTimedOut:
        throw HttpFailure(
            watch->requestSent() ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectionTimeout,
            QStringLiteral("the answer was not complete within %1 ms").arg(limits.wholeAnswer.count()),
            std::nullopt, sent);
    case RequestWatch::Outcome::tooLarge:
        co_return tooLargeAnswer(release.reply, limits.maxAnswerBytes);
    case RequestWatch::Outcome::pending:
    case RequestWatch::Outcome::replyGone:
    case RequestWatch::Outcome::finished:
        break;
    }
    if (!release.reply) {
        throw HttpFailure(HttpFailureKind::other,
                          QStringLiteral("the HTTP client was destroyed before the answer arrived"),
                          std::nullopt, sent);
    }
    co_return classifyReply(*release.reply, watch->requestSent());
}

RequestWatch::Limits limitsOf(const HttpClientConfig& config) {
    return {config.connectTimeout, config.receiveTimeout, config.answerTimeout, config.maxAnswerBytes};
}

QByteArray encodeQuery(const QList<QPair<QString, QString>>& query) {
    QByteArray encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        encoded += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

} // namespace

HttpClientConfig HttpClientConfig::defaults() {
    HttpClientConfig config;
    config.baseUrl = QUrl(QStringLiteral(STAMPDESK_API_BASE_URL));
    return config;
}

HttpClient::HttpClient(HttpClientConfig config)
    : m_config(std::move(config))
    , m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // The client's own timers govern; Qt's transfer timeout would blur connect against receive.
    m_manager->setTransferTimeout(0);
}

// Out of line, where QNetworkAccessManager is complete. Destroying the manager deletes the replies
// in flight; their waiting calls then fail with `other`.
HttpClient::~HttpClient() = default;

QUrl HttpClient::urlFor(const QString& path) const {
    QString url = m_config.baseUrl.toString(QUrl::StripTrailingSlash);
    if (!path.startsWith(QLatin1Char('/'))) {
        url += QLatin1Char('/');
    }
    return QUrl(url + path);
}

QNetworkRequest HttpClient::makeRequest(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Nothing of Qt's own that would add behaviour: no redirects, cookies, cache or HTTP/2 (the
    // time limits are defined for one plain HTTP/1.1 exchange).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(0);
    if (!m_config.extraCaCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Adding to a configuration switches off Qt's on-demand loading of the system roots, so they
        // are listed explicitly: the extra authorities come on top of the platform's, not instead.
        tls.addCaCertificates(QSslConfiguration::systemCaCertificates());
        tls.addCaCertificates(m_config.extraCaCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

QCoro::Task<HttpResponse> HttpClient::post(QString path, nlohmann::ordered_json body,
                                           QList<QPair<QByteArray, QByteArray>> headers) {
    QNetworkRequest request = makeRequest(urlFor(path));
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    const QByteArray payload = QByteArray::fromStdString(
        body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    // Streamed from the one-shot body, not copied into a rewindable buffer by Qt.
    request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* upload = new OneShotBody(payload, nullptr);
    QNetworkReply* reply = m_manager->post(request, upload);
    upload->setParent(reply);
    // From here on `this` is not touched: the client may be gone when the answer arrives.
    co_return co_await awaitReply(reply, limitsOf(m_config));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QList<QPair<QString, QString>> query) {
    QUrl url = urlFor(path);
    if (!query.isEmpty()) {
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    }
    QNetworkReply* reply = m_manager->get(makeRequest(url));
    co_return co_await awaitReply(reply, limitsOf(m_config));
}

std::unique_ptr<HttpClient> createHttpClient(HttpClientConfig config) {
    return std::unique_ptr<HttpClient>(new HttpClient(std::move(config)));
}
