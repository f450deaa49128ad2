#include "app/core/api/http_client.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"

#include <QCoro/QCoroSignal>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string_view>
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

// Keeps the time limits of one request and reports once how it ended. It belongs to the frame of
// the coroutine waiting for the reply, not to the reply, so it still answers when the client and
// with it the reply are destroyed mid-flight.
class RequestWatch : public QObject {
    Q_OBJECT

public:
    enum class Outcome { pending, finished, connectTimedOut, receiveTimedOut, replyGone };

    RequestWatch(QNetworkReply* reply, std::chrono::milliseconds connectTimeout,
                 std::chrono::milliseconds receiveTimeout)
        : m_reply(reply) {
        m_connectTimer.setSingleShot(true);
        m_connectTimer.setInterval(connectTimeout);
        m_receiveTimer.setSingleShot(true);
        m_receiveTimer.setInterval(receiveTimeout);
        connect(&m_connectTimer, &QTimer::timeout, this, [this] { expire(Outcome::connectTimedOut); });
        connect(&m_receiveTimer, &QTimer::timeout, this, [this] { expire(Outcome::receiveTimedOut); });
        connect(reply, &QNetworkReply::requestSent, this, &RequestWatch::markSent);
        connect(reply, &QNetworkReply::metaDataChanged, this, &RequestWatch::onProgress);
        connect(reply, &QNetworkReply::readyRead, this, &RequestWatch::onProgress);
        connect(reply, &QNetworkReply::downloadProgress, this, &RequestWatch::onProgress);
        connect(reply, &QNetworkReply::finished, this, [this] { settle(Outcome::finished); });
        connect(reply, &QObject::destroyed, this, [this] { settle(Outcome::replyGone); });
        if (reply->isFinished()) {
            settle(Outcome::finished);
        } else {
            m_connectTimer.start();
        }
    }

    Outcome outcome() const { return m_outcome; }
    bool requestSent() const { return m_sent; }

signals:
    // Emitted once. Waiters connect to it queued (QCoro does), so they resume from the event loop and
    // never inside the reply's own signal emission.
    void settled();

private:
    void markSent() {
        if (m_sent || m_outcome != Outcome::pending) {
            return;
        }
        m_sent = true;
        m_connectTimer.stop();
        m_receiveTimer.start();
    }

    // Any piece of the answer proves the request went out, even if requestSent has not come yet.
    void onProgress() {
        if (m_outcome != Outcome::pending) {
            return;
        }
        if (!m_sent) {
            markSent();
            return;
        }
        m_receiveTimer.start();
    }

    void expire(Outcome outcome) {
        // Settled before the abort, so that the `finished` the abort emits does not count as an answer.
        settle(outcome);
        if (m_reply) {
            m_reply->abort();
        }
    }

    void settle(Outcome outcome) {
        if (m_outcome != Outcome::pending) {
            return;
        }
        m_outcome = outcome;
        m_connectTimer.stop();
        m_receiveTimer.stop();
        emit settled();
    }

    QPointer<QNetworkReply> m_reply;
    QTimer m_connectTimer;
    QTimer m_receiveTimer;
    Outcome m_outcome = Outcome::pending;
    bool m_sent = false;
};

// A request body that can be read once. Qt re-sends a request on its own when the server closes the
// connection before answering; a body that cannot be rewound turns that re-send into a failure
// (ContentReSendError), so a write call never reaches the server twice.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject* parent)
        : QIODevice(parent)
        , m_bytes(std::move(bytes)) {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return m_bytes.size() - m_position + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_position);
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

bool isJsonContentType(const QByteArray& contentType) {
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json" || mediaType == "text/json" || mediaType.endsWith("+json");
}

// The body of a finished reply as the parser's input, taken piece by piece from the reply's own
// buffer: a long answer is never copied whole, and each piece Qt received is released once read.
class ReplyBodyStream : public std::streambuf {
public:
    explicit ReplyBodyStream(QIODevice& body)
        : m_body(body) {}

protected:
    int_type underflow() override {
        const qint64 count = m_body.read(m_piece.data(), qint64(m_piece.size()));
        if (count <= 0) {
            return traits_type::eof();
        }
        setg(m_piece.data(), m_piece.data(), m_piece.data() + count);
        return traits_type::to_int_type(m_piece.front());
    }

private:
    QIODevice& m_body;
    std::array<char, 16 * 1024> m_piece;
};

// A JSON-typed body that does not parse, or nests too deep to be handled safely (BoundedJson), is an
// answer of the wrong shape when it was accepted (ParseError); in a refused answer it is only shown
// in a diagnostic line, so it travels as text.
// Only an accepted answer goes to the caller's reader: a refused one is never read as data.
enum class BodyParsing { strict, lenient };

HttpBody decodeBody(const QByteArray& contentType, QIODevice& source, BodyParsing parsing,
                    JsonBodyReader* reader) {
    HttpBody body;
    if (!isJsonContentType(contentType)) {
        body.kind = HttpBody::Kind::Text;
        body.text = QString::fromUtf8(source.readAll());
        return body;
    }
    if (source.bytesAvailable() == 0) {
        return body;
    }
    if (parsing == BodyParsing::lenient) {
        const QByteArray bytes = source.readAll();
        try {
            body.json = BoundedJson::parse(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            body.kind = HttpBody::Kind::Json;
        } catch (const ParseError&) {
            body.kind = HttpBody::Kind::Text;
            body.text = QString::fromUtf8(bytes);
        }
        return body;
    }
    ReplyBodyStream pieces(source);
    std::istream input(&pieces);
    try {
        if (reader) {
            // Whatever the reader, it never sees a level past the bound.
            BoundedJson::DepthGuard bounded(*reader);
            if (!nlohmann::json::sax_parse(input, &bounded)) {
                throw ParseError("the reader stopped before the end of the response body");
            }
        } else {
            body.json = BoundedJson::parse(input);
        }
    } catch (const nlohmann::json::exception& error) {
        throw ParseError(std::string("the response body is not valid JSON: ") + error.what());
    }
    body.kind = HttpBody::Kind::Json;
    return body;
}

HttpResponse answerOf(QNetworkReply& reply, JsonBodyReader* reader) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw HttpFailure(HttpFailureKind::other, QStringLiteral("the answer carries no HTTP status"));
    }
    const int statusCode = status.toInt();
    const bool accepted = statusCode >= 200 && statusCode <= 299;
    HttpResponse response{statusCode,
                          decodeBody(reply.rawHeader("Content-Type"), reply,
                                     accepted ? BodyParsing::strict : BodyParsing::lenient, reader)};
    if (!accepted) {
        throw HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status %1").arg(statusCode),
                          std::move(response));
    }
    return response;
}

HttpFailure timeoutFailure(bool requestSent, const QString& detail) {
    return HttpFailure(requestSent ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectionTimeout,
                       detail);
}

// Whether the server answered with a status outside 200 to 299. Such an answer is a bad response with
// that status whatever error code Qt gives it: Qt files some statuses under codes that read like
// transport faults (400 and 418 as ProtocolInvalidOperationError, 407 as
// ProxyAuthenticationRequiredError). An accepted status that comes with an error code is not an
// answer: its body was cut short, and the error code says why.
bool refusedByTheServer(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        return false;
    }
    const int statusCode = status.toInt();
    return statusCode < 200 || statusCode > 299;
}

// Every error code is placed on purpose, without a default, so that a code added by a later Qt shows
// up as a compiler warning here instead of silently landing in some group.
HttpResponse classify(QNetworkReply& reply, bool requestSent, JsonBodyReader* reader) {
    if (reply.error() == QNetworkReply::NoError || refusedByTheServer(reply)) {
        return answerOf(reply, reader);
    }
    // Qt words the refused re-send as "Unknown error"; say what actually happened.
    const QString detail = reply.error() == QNetworkReply::ContentReSendError
                               ? QStringLiteral("the server closed the connection without answering")
                               : reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return answerOf(reply, reader);

    // The server could not be reached, or the way to it failed before it said anything: for the user
    // all of these mean "check the network". Proxy faults belong here too, since a proxy is part of
    // the way to the server.
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        throw HttpFailure(HttpFailureKind::connectionError, detail);

    // Qt's own limits (not set by this client, but a platform may impose them): the phase decides.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        throw timeoutFailure(requestSent, detail);

    // The connection was open, but no (complete) answer came over it: a server that hangs up before
    // or while answering, an untrusted certificate or a broken TLS session. None of these is "the
    // network is down". Redirects are never followed and this client never cancels, so the remaining
    // codes mean something unexpected happened. The content codes come with a status, which decided
    // above; without one they are equally unexpected.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        throw HttpFailure(HttpFailureKind::other, detail);
    }
    throw HttpFailure(HttpFailureKind::other, detail);
}

QCoro::Task<HttpResponse> awaitReply(QNetworkReply* rawReply, std::chrono::milliseconds connectTimeout,
                                     std::chrono::milliseconds receiveTimeout,
                                     std::shared_ptr<JsonBodyReader> reader) {
    const ReplyRelease release{rawReply};
    const std::unique_ptr<RequestWatch, LaterDeleter> watch(
        new RequestWatch(rawReply, connectTimeout, receiveTimeout));
    if (watch->outcome() == RequestWatch::Outcome::pending) {
        co_await qCoro(watch.get(), &RequestWatch::settled);
    }
    switch (watch->outcome()) {
    case RequestWatch::Outcome::connectTimedOut:
        throw HttpFailure(
            HttpFailureKind::connectionTimeout,
            QStringLiteral("the request was not sent within %1 ms").arg(connectTimeout.count()));
    case RequestWatch::Outcome::receiveTimedOut:
        throw HttpFailure(HttpFailureKind::receiveTimeout,
                          QStringLiteral("the server sent nothing for %1 ms").arg(receiveTimeout.count()));
    case RequestWatch::Outcome::pending:
    case RequestWatch::Outcome::replyGone:
    case RequestWatch::Outcome::finished:
        break;
    }
    if (!release.reply) {
        throw HttpFailure(HttpFailureKind::other,
                          QStringLiteral("the HTTP client was destroyed before the answer arrived"));
    }
    co_return classify(*release.reply, watch->requestSent(), reader.get());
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

// The dump recurses once per level; the client's JSON is never deeper than BoundedJson::maxDepth.
QString HttpBody::toString() const {
    switch (kind) {
    case Kind::Json:
        return QString::fromStdString(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    case Kind::Text:
        return text;
    case Kind::None:
        break;
    }
    return {};
}

QString httpFailureKindName(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout:
        return QStringLiteral("connectionTimeout");
    case HttpFailureKind::receiveTimeout:
        return QStringLiteral("receiveTimeout");
    case HttpFailureKind::connectionError:
        return QStringLiteral("connectionError");
    case HttpFailureKind::badResponse:
        return QStringLiteral("badResponse");
    case HttpFailureKind::other:
        break;
    }
    return QStringLiteral("other");
}

HttpFailure::HttpFailure(HttpFailureKind kind, QString detail, std::optional<HttpResponse> response)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_response(std::move(response))
    , m_what(toString().toStdString()) {}

QString HttpFailure::kindName() const {
    return httpFailureKindName(m_kind);
}

QString HttpFailure::toString() const {
    return QStringLiteral("HttpFailure(%1): %2").arg(kindName(), m_detail);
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
                                           QList<QPair<QByteArray, QByteArray>> headers,
                                           std::shared_ptr<JsonBodyReader> reader) {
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
    co_return co_await awaitReply(reply, m_config.connectTimeout, m_config.receiveTimeout, std::move(reader));
}

QCoro::Task<HttpResponse> HttpClient::get(QString path, QList<QPair<QString, QString>> query) {
    QUrl url = urlFor(path);
    if (!query.isEmpty()) {
        url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    }
    QNetworkReply* reply = m_manager->get(makeRequest(url));
    co_return co_await awaitReply(reply, m_config.connectTimeout, m_config.receiveTimeout, nullptr);
}

std::unique_ptr<HttpClient> createHttpClient(HttpClientConfig config) {
    return std::unique_ptr<HttpClient>(new HttpClient(std::move(config)));
}

#include "http_client.moc"
