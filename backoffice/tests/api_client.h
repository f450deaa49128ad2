#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

struct ApiResponse {
    int status = 0; // 0: no HTTP answer (see error)
    QByteArray contentType;
    QByteArray raw;
    QJsonObject json;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
};

// A plain HTTP client for the back office tests: one request at a time, waited for with a time limit.
class ApiClient {
public:
    explicit ApiClient(QUrl baseUrl);

    void setSslConfiguration(const QSslConfiguration& configuration) { m_ssl = configuration; }

    ApiResponse post(const QString& path, const QByteArray& body, const QString& token = {});
    ApiResponse post(const QString& path, const QJsonObject& body, const QString& token = {});
    ApiResponse get(const QString& pathAndQuery);
    // The token of a successful sign-in, or empty text.
    QString signIn(const QString& userId, const QString& password);

private:
    ApiResponse send(QNetworkReply* reply);
    QNetworkRequest request(const QString& pathAndQuery) const;

    QUrl m_baseUrl;
    QNetworkAccessManager m_network;
    std::optional<QSslConfiguration> m_ssl;
};
