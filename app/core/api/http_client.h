#pragma once

#include "app/core/api/http_body.h"
#include "app/core/api/http_failure.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

struct HttpClientConfig {
    // The whole exchange, from the request's start to the answer's last byte, however steadily the
    // server trickles it: a worker's loading view never waits longer.
    static constexpr std::chrono::milliseconds kWholeAnswerLimit{60000};
    // An answer's body in bytes: five times the 6 MB answer of a member with 20,000 stamps and 3,000
    // coupons. Past it the client stops reading and the call fails as an unexpected answer.
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

    QUrl baseUrl;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds receiveTimeout{10000};
    std::chrono::milliseconds answerTimeout = kWholeAnswerLimit;
    qint64 maxAnswerBytes = kMaxAnswerBytes;
    // Tests only: added to the platform's trusted CAs; certificate verification always stays on.
    QList<QSslCertificate> extraCaCertificates;

    // The compiled-in base address and the production time limits.
    static HttpClientConfig defaults();
};

// JSON in both directions over one QNetworkAccessManager of its own. Each call completes with the
// response (status 200 to 299), or throws HttpFailure. An accepted JSON answer is handed over as its
// bytes in one buffer, which the caller's answer reader parses in place; a body that does not parse
// is then that reader's ParseError, an answer of the wrong shape.
//
// The client may be destroyed while calls are in flight: they are aborted and fail with `other`.
class HttpClient {
public:
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `body` is sent as UTF-8 JSON with its members in the order given. An accepted JSON answer
    // comes back as its bytes, unparsed, for the caller's reader (HttpBody).
    QCoro::Task<HttpResponse> post(QString path, nlohmann::ordered_json body,
                                   QList<QPair<QByteArray, QByteArray>> headers = {});
    QCoro::Task<HttpResponse> get(QString path, QList<QPair<QString, QString>> query = {});

    const HttpClientConfig& config() const { return m_config; }

private:
    friend std::unique_ptr<HttpClient> createHttpClient(HttpClientConfig config);
    explicit HttpClient(HttpClientConfig config);

    QNetworkRequest makeRequest(const QUrl& url) const;
    QUrl urlFor(const QString& path) const;

    HttpClientConfig m_config;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// The one way to make an HTTP client; every service builds its own.
std::unique_ptr<HttpClient> createHttpClient(HttpClientConfig config = HttpClientConfig::defaults());
