#pragma once

#include "app/core/api/http_body.h"

#include <QString>

#include <exception>
#include <optional>
#include <string>

enum class HttpFailureKind { connectionTimeout, receiveTimeout, connectionError, badResponse, other };

// How a request failed. Only badResponse carries a response: the server answered, with a status
// outside 200 to 299.
class HttpFailure : public std::exception {
public:
    // Whether the whole request had left for the server before the failure: a failure without an
    // answer after that leaves the server's side unknown (a write may have been booked).
    enum class Sent { no, yes };

    HttpFailure(HttpFailureKind kind, QString detail, std::optional<HttpResponse> response = std::nullopt,
                Sent sent = Sent::no);

    HttpFailureKind kind() const { return m_kind; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    const QString& detail() const { return m_detail; }
    bool requestSent() const { return m_sent == Sent::yes || m_response.has_value(); }

    // "connectionTimeout", "receiveTimeout", "connectionError", "badResponse" or "other".
    QString kindName() const;
    // "HttpFailure(<kind>): <detail>", the form written to diagnostic lines.
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    HttpFailureKind m_kind;
    QString m_detail;
    std::optional<HttpResponse> m_response;
    Sent m_sent;
    std::string m_what;
};

QString httpFailureKindName(HttpFailureKind kind);
