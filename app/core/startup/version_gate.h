#pragma once

#include "app/core/api/http_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class VersionQuery;

// Which root the program runs for the rest of its life, as the start-up version check decided.
struct StartupDecision {
    // The three texts the update-required root shows and uses.
    struct UpdateRequired {
        QString currentVersion;
        QString latestVersion;
        QString downloadUrl;

        bool operator==(const UpdateRequired&) const = default;
    };

    // Set only when the check succeeded and the installed version is older than the latest: the
    // update-required root runs. Empty: the application root runs.
    std::optional<UpdateRequired> updateRequired;

    bool operator==(const StartupDecision&) const = default;
};

// The start-up version check: asks the server for the latest version (a VersionService of its own
// over `httpConfig`, dropped afterwards), then the version query for the installed one, and
// compares them. It never fails: any failure, of whatever kind, is written as the diagnostic line
// "Version check failed: " + the failure's text and lets the program run normally. A failed server
// call skips the version query. No time limit of its own: the HTTP client's limits bound the wait.
// A null `versionQuery` means the program's own.
QCoro::Task<StartupDecision> runVersionGate(HttpClientConfig httpConfig,
                                            std::shared_ptr<VersionQuery> versionQuery);
