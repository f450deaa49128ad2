#include "app/core/api/failure_classification.h"

#include "app/core/api/body_decoding.h"
#include "app/core/api/http_failure.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <utility>

namespace {

HttpResponse answerOf(QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw HttpFailure(HttpFailureKind::other, QStringLiteral("the answer carries no HTTP status"),
                          std::nullopt, HttpFailure::Sent::yes);
    }
    const int statusCode = status.toInt();
    const bool accepted = statusCode >= 200 && statusCode <= 299;
    HttpResponse response{statusCode, decodeBody(reply.rawHeader("Content-Type"), reply,
                                                 accepted ? BodyParsing::strict : BodyParsing::lenient)};
    if (!accepted) {
        throw HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status %1").arg(statusCode),
                          std::move(response));
    }
    return response;
}

HttpFailure::Sent sentOf(bool requestSent) {
    return requestSent ? HttpFailure::Sent::yes : HttpFailure::Sent::no;
}

HttpFailure timeoutFailure(bool requestSent, const QString& detail) {
    return HttpFailure(requestSent ? HttpFailureKind::receiveTimeout : HttpFailureKind::connectionTimeout,
                       detail, std::nullopt, sentOf(requestSent));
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

} // namespace

// Every error code is placed on purpose, without a default, so that a code added by a later Qt shows
// up as a compiler warning here instead of silently landing in some group.
HttpResponse classifyReply(QNetworkReply& reply, bool requestSent) {
    if (reply.error() == QNetworkReply::NoError || refusedByTheServer(reply)) {
        return answerOf(reply);
    }
    // Qt words the refused re-send as "Unknown error"; say what actually happened.
    const QString detail = reply.error() == QNetworkReply::ContentReSendError
                               ? QStringLiteral("the server closed the connection without answering")
                               : reply.errorString();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return answerOf(reply);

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
        throw HttpFailure(HttpFailureKind::connectionError, detail, std::nullopt, sentOf(requestSent));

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
        throw HttpFailure(HttpFailureKind::other, detail, std::nullopt, sentOf(requestSent));
    }
    throw HttpFailure(HttpFailureKind::other, detail, std::nullopt, sentOf(requestSent));
}
