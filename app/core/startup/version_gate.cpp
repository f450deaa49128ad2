#include "app/core/startup/version_gate.h"

#include "app/core/api/version_service.h"
#include "app/core/model/version_info.h"
#include "app/core/ports/version_query.h"
#include "app/core/rules/version_comparison.h"
#include "app/core/support_log/diagnostics.h"

#include <exception>
#include <stdexcept>

namespace {

QString installedVersion(VersionQuery& query) {
    const std::optional<QString> version = query.version();
    if (!version) {
        throw std::runtime_error("the installed version could not be read");
    }
    return *version;
}

QCoro::Task<VersionInfo> fetchLatest(HttpClientConfig httpConfig) {
    VersionService service(std::move(httpConfig));
    co_return co_await service.getLatestVersionInfo();
}

} // namespace

QCoro::Task<StartupDecision> runVersionGate(HttpClientConfig httpConfig,
                                            std::shared_ptr<VersionQuery> versionQuery) {
    if (!versionQuery) {
        versionQuery = std::make_shared<VersionQuery>();
    }
    try {
        const VersionInfo latest = co_await fetchLatest(std::move(httpConfig));
        const QString current = installedVersion(*versionQuery);
        if (!isUpToDate(current, latest.latestVer)) {
            co_return StartupDecision{
                StartupDecision::UpdateRequired{current, latest.latestVer, latest.downloadUrl}};
        }
    } catch (const std::exception& error) {
        logLine(QStringLiteral("Version check failed: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        logLine(QStringLiteral("Version check failed: unknown error"));
    }
    co_return StartupDecision{};
}
