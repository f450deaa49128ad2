#pragma once

#include "app/core/ports/version_query.h"
#include "app/ui/providers/provider_container.h"
#include "support/fake_clock.h"
#include "support/memory_store.h"
#include "support/test_http_config.h"
#include "support/test_tokens.h"

#include <QDateTime>

#include <memory>

// A container over a memory store and a standing clock, for tests that build screens. Its HTTP
// clients point at `baseUrl` (by default a loopback port nothing listens on).
struct AppFixture {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));

    // `runningClock` in place of the standing one, for a run against a real server (order numbers wait
    // for the clock's next second).
    std::unique_ptr<ProviderContainer>
    makeContainer(QUrl baseUrl = QUrl(QStringLiteral("http://127.0.0.1:9")),
                  std::shared_ptr<const Clock> runningClock = nullptr) {
        ProviderOverrides overrides;
        overrides.store = store;
        overrides.clock = runningClock ? std::move(runningClock) : clock;
        overrides.httpConfig = testHttpConfig(std::move(baseUrl));
        overrides.versionQuery =
            std::make_shared<VersionQuery>([] { return std::optional<QString>("2.0.1+2"); });
        return std::make_unique<ProviderContainer>(std::move(overrides));
    }

    // A token for shop S001 that expires an hour after the fixture's clock.
    static QString validToken(const nlohmann::json& extraClaims = nlohmann::json::object()) {
        nlohmann::json payload = {{"userid", "staff01"},
                                  {"shopcd", "S001"},
                                  {"shopnm", "강남점"},
                                  {TestTokens::kExpirationClaim, "2026-03-01T10:00:00Z"}};
        payload.update(extraClaims);
        return TestTokens::fromPayload(payload);
    }

    void storeSession(const QString& token, const QString& userid = QStringLiteral("staff01")) {
        store->setValue(QStringLiteral("jwt_token"), token);
        store->setValue(QStringLiteral("user_id"), userid);
    }
};
