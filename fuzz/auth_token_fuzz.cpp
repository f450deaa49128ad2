// A token as the session holder takes it: buildAuthState reads the claims of its payload, and the
// expiration claim decides when the session has expired. The first byte chooses the input's shape: a
// whole token as text, or only the payload's JSON, wrapped here into a token, so that the claims are
// reached without first having to find base64url.

#include "fuzz/fuzz_check.h"

#include "app/core/model/auth_state.h"
#include "app/core/model/base64url.h"
#include "app/core/model/iso_date_time.h"
#include "app/core/model/jwt_payload.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const expirationClaim = "http://schemas.microsoft.com/ws/2008/06/identity/claims/expiration";

void checkClaim(const std::optional<nlohmann::json>& payload, const char* key,
                const std::optional<QString>& claim) {
    if (!payload) {
        FUZZ_CHECK(!claim);
        return;
    }
    const auto it = payload->find(key);
    if (it == payload->end() || !it->is_string()) {
        FUZZ_CHECK(!claim);
        return;
    }
    FUZZ_CHECK(claim && *claim == QString::fromStdString(it->get<std::string>()));
}

// A decoded part encodes again to text that decodes to the same bytes.
void checkBase64Url(const QString& part) {
    const auto bytes = decodeBase64Url(part);
    if (!bytes) {
        return;
    }
    const QByteArray again = bytes->toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    FUZZ_CHECK(decodeBase64Url(QString::fromLatin1(again)) == bytes);
}

void checkExpiry(const AuthState& state) {
    const QDateTime early(QDate(1970, 1, 2), QTime(0, 0), Qt::UTC);
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    const QDateTime late(QDate(9999, 12, 30), QTime(0, 0), Qt::UTC);
    // Once expired, expired for good.
    FUZZ_CHECK(!state.isTokenExpired(early) || state.isTokenExpired(now));
    FUZZ_CHECK(!state.isTokenExpired(now) || state.isTokenExpired(late));
    if (!state.expiration || state.expiration->isEmpty()) {
        FUZZ_CHECK(!state.isTokenExpired(late));
        return;
    }
    const auto expiresAt = parseIsoInstant(*state.expiration);
    if (!expiresAt) {
        FUZZ_CHECK(!state.isTokenExpired(late));
        return;
    }
    if (!expiresAt->isValid()) {
        return; // the date parser's own target says why
    }
    // Still valid at the very instant, expired just after it.
    FUZZ_CHECK(!state.isTokenExpired(*expiresAt));
    FUZZ_CHECK(state.isTokenExpired(expiresAt->addMSecs(1)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QString token;
    if (data[0] % 2 == 0) {
        token = QString::fromUtf8(rest);
    } else {
        token = QStringLiteral("eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.") +
                QString::fromLatin1(
                    rest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                QStringLiteral(".c2lnbmF0dXJl");
    }

    for (const QString& part : token.split(u'.')) {
        checkBase64Url(part);
    }

    const QString fallback = QStringLiteral("fallback-user");
    const AuthState state = buildAuthState(token, fallback);
    FUZZ_CHECK(state.status == AuthStatus::authenticated);
    FUZZ_CHECK(state.token == token);
    FUZZ_CHECK(!state.sessionExpired);

    const std::optional<nlohmann::json> payload = decodeJwt(token);
    FUZZ_CHECK(!payload || payload->is_object());
    // Without a readable "userid" claim, the user id the session was signed in with.
    const auto claimedUserid = payload ? payload->find("userid") : nlohmann::json::const_iterator();
    if (payload && claimedUserid != payload->end() && claimedUserid->is_string()) {
        checkClaim(payload, "userid", state.userid);
    } else {
        FUZZ_CHECK(state.userid == fallback);
    }
    checkClaim(payload, "usersn", state.usersn);
    checkClaim(payload, "shopcd", state.shopcd);
    checkClaim(payload, "shopnm", state.shopnm);
    checkClaim(payload, "usertoken", state.usertoken);
    checkClaim(payload, expirationClaim, state.expiration);

    checkExpiry(state);
    return 0;
}
