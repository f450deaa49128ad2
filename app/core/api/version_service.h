#pragma once

#include "app/core/api/http_client.h"
#include "app/core/model/version_info.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

// The start-up version call: asks the server for the latest release of this program's agent
// kind. It lives for that one call and carries no credentials.
class VersionService {
public:
    static inline const QString kPath = QStringLiteral("/api/Agent/GetAgentVersionInfo");
    static inline const QString kAgentQueryName = QStringLiteral("agent_nm");
    static inline const QString kAgentName = QStringLiteral("windows_agent");
    static inline const QString kRefusalMessage = QStringLiteral("버전 정보 조회에 실패했습니다.");
    static inline const QString kUnexpectedMessage = QStringLiteral("버전 정보 조회 중 오류가 발생했습니다.");

    // Builds its own client from `config`.
    explicit VersionService(HttpClientConfig config = HttpClientConfig::defaults());

    // The answer when its resultCd is "0000". Otherwise fails with AppException: the server's
    // resultMsg, or kRefusalMessage when that is empty; a client failure becomes the timeout or
    // connection sentence, and every other one (any refused status, 401 included, a dropped
    // connection, a TLS fault) kUnexpectedMessage. An answer of the wrong shape or type fails with
    // ParseError, untranslated. Writes no diagnostic line.
    QCoro::Task<VersionInfo> getLatestVersionInfo();

private:
    std::shared_ptr<HttpClient> m_client;
};
