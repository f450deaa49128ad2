#include "app/core/api/version_service.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/failure_procedure.h"
#include "app/core/api/result_envelope.h"

VersionService::VersionService(HttpClientConfig config)
    : m_client(createHttpClient(std::move(config))) {}

QCoro::Task<VersionInfo> VersionService::getLatestVersionInfo() {
    // Keep the client alive for the whole call even if this service goes away meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    QList<QPair<QString, QString>> query{{kAgentQueryName, kAgentName}};
    HttpResponse response;
    try {
        response = co_await client->get(kPath, std::move(query));
    } catch (const HttpFailure&) {
        throw AppException(versionFailureMessage(std::current_exception(), kUnexpectedMessage));
    }
    VersionInfo info = VersionInfo::read(jsonAnswer(response.body), notAnObjectBody);
    if (info.resultCd == QStringLiteral("0000")) {
        co_return info;
    }
    throw AppException(info.resultMsg.isEmpty() ? kRefusalMessage : info.resultMsg);
}
