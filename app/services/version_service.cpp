#include "app/services/version_service.h"

#include "app/services/app_exception.h"
#include "app/services/failure_procedure.h"
#include "app/services/result_envelope.h"

namespace {

const QString kAgentQueryName = QStringLiteral("agent_nm");

// The version call's own table: unlike the member calls it knows no 401 and no status sentence.
QString messageFor(HttpFailureKind kind) {
    switch (kind) {
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::receiveTimeout:
        return FailureMessages::timeout;
    case HttpFailureKind::connectionError:
        return FailureMessages::connection;
    case HttpFailureKind::badResponse:
    case HttpFailureKind::other:
        break;
    }
    return VersionService::kUnexpectedMessage;
}

} // namespace

VersionService::VersionService(HttpClientConfig config)
    : m_client(createHttpClient(std::move(config))) {}

QCoro::Task<VersionInfo> VersionService::getLatestVersionInfo() {
    // Keep the client alive for the whole call even if this service goes away meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    QList<QPair<QString, QString>> query{{kAgentQueryName, kAgentName}};
    HttpResponse response;
    try {
        response = co_await client->get(kPath, std::move(query));
    } catch (const HttpFailure& failure) {
        throw AppException(messageFor(failure.kind()));
    }
    VersionInfo info = VersionInfo::fromJson(envelopeObject(response.body));
    if (info.resultCd == QStringLiteral("0000")) {
        co_return info;
    }
    throw AppException(info.resultMsg.isEmpty() ? kRefusalMessage : info.resultMsg);
}
