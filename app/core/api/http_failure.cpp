#include "app/core/api/http_failure.h"

#include <utility>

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

HttpFailure::HttpFailure(HttpFailureKind kind, QString detail, std::optional<HttpResponse> response,
                         Sent sent)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_response(std::move(response))
    , m_sent(sent)
    , m_what(toString().toStdString()) {}

QString HttpFailure::kindName() const {
    return httpFailureKindName(m_kind);
}

QString HttpFailure::toString() const {
    return QStringLiteral("HttpFailure(%1): %2").arg(kindName(), m_detail);
}
