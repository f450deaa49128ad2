#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkRequest;

struct HttpClientConfig {
    QUrl baseUrl;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds receiveTimeout{10000};
    // Tests only: added to the platform's trusted CAs; certificate verification always stays on.
    QList<QSslCertificate> extraCaCertificates;

    // The compiled-in base address and the production time limits.
    static HttpClientConfig defaults();
};

// Reads the JSON of an accepted answer while it is parsed (nlohmann's SAX interface), instead of the
// client decoding it into one tree: a caller that converts a long answer's rows as they come never
// holds them all as JSON at once. What it throws fails the call as it is.
using JsonBodyReader = nlohmann::json_sax<nlohmann::json>;

// A response body decoded by its content type.
struct HttpBody {
    // Json: decoded into `json`, or, when the caller gave a reader, handed to that reader (and `json`
    // stays null).
    enum class Kind { None, Json, Text };

    Kind kind = Kind::None;
    nlohmann::json json;
    QString text;

    // JSON dumped compactly (UTF-8, not ASCII-escaped), the text as it came, or "" for no body.
    QString toString() const;
};

struct HttpResponse {
    int statusCode = 0;
    HttpBody body;
};

enum class HttpFailureKind { connectionTimeout, receiveTimeout, connectionError, badResponse, other };

// How a request failed. Only badResponse carries a response: the server answered, with a status
// outside 200 to 299.
class HttpFailure : public std::exception {
public:
    HttpFailure(HttpFailureKind kind, QString detail, std::optional<HttpResponse> response = std::nullopt);

    HttpFailureKind kind() const { return m_kind; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    const QString& detail() const { return m_detail; }

    // "connectionTimeout", "receiveTimeout", "connectionError", "badResponse" or "other".
    QString kindName() const;
    // "HttpFailure(<kind>): <detail>", the form written to diagnostic lines.
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HttpFailureKind m_kind;
    QString m_detail;
    std::optional<HttpResponse> m_response;
    std::string m_what;
};

QString httpFailureKindName(HttpFailureKind kind);

// JSON in both directions over one QNetworkAccessManager of its own. Each call completes with the
// response (status 200 to 299), or throws HttpFailure; a JSON-typed answer whose body does not parse
// throws ParseError instead, since to the caller it is an answer of the wrong shape.
//
// The client may be destroyed while calls are in flight: they are aborted and fail with `other`.
class HttpClient {
public:
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `body` is sent as UTF-8 JSON with its members in the order given. A JSON answer with an
    // accepted status goes to `reader` when one is given; a refused answer is always decoded whole,
    // for the diagnostic line.
    QCoro::Task<HttpResponse> post(QString path, nlohmann::ordered_json body,
                                   QList<QPair<QByteArray, QByteArray>> headers = {},
                                   std::shared_ptr<JsonBodyReader> reader = nullptr);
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
