// The back office's request bodies, each route's rules over the demo data: the body is decoded as the
// server decodes it and handed to the route's handler as a signed-in demo staff member. Whatever the body,
// the answer is one of the statuses the routes give, with a JSON envelope; a detail answer written as text
// must be JSON a strict parser reads. Each request is undone afterwards, so every input meets the same data.

#include "fuzz/fuzz_check.h"

#include "backoffice/backoffice_api.h"
#include "backoffice/backoffice_store.h"
#include "backoffice/demo_seed.h"
#include "backoffice/password_hasher.h"
#include "backoffice/session_tokens.h"
#include "backoffice/stamp_ledger.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>

namespace {

const QDateTime now(QDate(2026, 6, 1), QTime(3, 0), Qt::UTC);

struct Backoffice {
    BackofficeStore store;
    std::unique_ptr<StampLedger> ledger;
    std::unique_ptr<SessionTokens> tokens;
    std::unique_ptr<PasswordHasher> hasher;
    std::unique_ptr<BackofficeApi> api;
};

Backoffice* backoffice = nullptr;

using Handler = ApiReply (BackofficeApi::*)(const ApiRequest&);
const std::array<Handler, 7> handlers{&BackofficeApi::searchMember,    &BackofficeApi::memberDetailInfo,
                                      &BackofficeApi::addTempMember,   &BackofficeApi::stampSave,
                                      &BackofficeApi::stampSaveCancel, &BackofficeApi::couponUse,
                                      &BackofficeApi::couponUseCancel};

ApiReply signIn(const ApiRequest& request) {
    auto begun = backoffice->api->beginSignIn(request);
    if (const auto* refusal = std::get_if<ApiReply>(&begun)) {
        return *refusal;
    }
    const PasswordCheck& check = std::get<PasswordCheck>(begun);
    return backoffice->api->finishSignIn(check, check.password == DemoSeed::defaultPassword, request.now);
}

void checkReply(const ApiReply& reply) {
    FUZZ_CHECK(reply.status == 200 || reply.status == 400 || reply.status == 401 || reply.status == 404);
    QJsonObject body = reply.body;
    if (!reply.encodedBody.isEmpty()) {
        FUZZ_CHECK(nlohmann::json::accept(reply.encodedBody.constBegin(), reply.encodedBody.constEnd()));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(reply.encodedBody, &error);
        FUZZ_CHECK(error.error == QJsonParseError::NoError && document.isObject());
        body = document.object();
    }
    FUZZ_CHECK(body.value("resultCd").isString() && body.value("resultMsg").isString());
    FUZZ_CHECK((reply.status == 400) == (body.value("resultCd").toString() == QLatin1String("8400")));
}

} // namespace

// Qt Sql loads its SQLite driver as a plug-in, which wants an application object.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);
    backoffice = new Backoffice;
    QString error;
    if (!backoffice->store.open(QStringLiteral(":memory:"), &error)) {
        qFatal("cannot open the store: %s", qPrintable(error));
    }
    backoffice->ledger = std::make_unique<StampLedger>(backoffice->store, LedgerSettings{});
    backoffice->tokens = std::make_unique<SessionTokens>(
        QByteArrayLiteral("fuzz-signing-key-not-a-secret-0123456789"), std::chrono::hours(12));
    backoffice->hasher = std::make_unique<PasswordHasher>(PasswordHasher::minimumIterations);
    DemoSeed(backoffice->store, *backoffice->ledger, *backoffice->hasher).run(DemoSeed::defaultPassword, now);
    backoffice->api = std::make_unique<BackofficeApi>(
        backoffice->store, *backoffice->ledger, *backoffice->tokens, *backoffice->hasher, VersionSettings{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const std::size_t route = data[0] % (handlers.size() + 1);

    // As the server decodes a POST body before any route sees it.
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return 0;
    }
    ApiRequest request;
    request.body = document.object();
    request.now = now;
    request.session = StaffSession{.userId = DemoSeed::userId,
                                   .userSn = QStringLiteral("1"),
                                   .shopCd = DemoSeed::shopCd,
                                   .shopNm = DemoSeed::shopNm,
                                   .userToken = {},
                                   .expiresAt = now.addSecs(3600)};

    backoffice->store.transaction([&] {
        checkReply(route == handlers.size() ? signIn(request)
                                            : (backoffice->api.get()->*handlers[route])(request));
        return false;
    });
    return 0;
}
