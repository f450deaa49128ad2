// The back office's bearer check. Whatever text comes as a token, verification accepts it only if the
// signer made exactly that token: the fuzzer never holds the key, so anything else it gets accepted is a
// forgery. The first byte chooses how the token is made: as text; as a token just issued, then edited
// (bytes overwritten, inserted, removed or appended); or from a payload the signer signs, so that the
// checks after the signature are reached too.

#include "fuzz/fuzz_check.h"

#include "backoffice/jwt_codec.h"
#include "backoffice/session_tokens.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

const QByteArray signingKey = QByteArrayLiteral("fuzz-signing-key-not-a-secret-0123456789");
const QDateTime now = QDateTime::fromSecsSinceEpoch(1780000000, Qt::UTC);

// The payloads of the tokens in the seed corpus: the signer made them, so they are accepted.
QList<QByteArray> seedTokens() {
    const JwtCodec codec(signingKey);
    QList<QByteArray> tokens;
    tokens.append(codec.encode(QJsonObject{
        {"userid", "demo"},
        {"usersn", "1"},
        {"shopcd", "0101"},
        {"shopnm", "shop"},
        {"usertoken", "00112233445566778899aabbccddeeff"},
        {"iat", 1780000000},
        {"exp", 1780043200},
        {SessionTokens::expirationClaim, "2026-05-29T08:26:40Z"},
    }));
    tokens.append(codec.encode(QJsonObject{{"userid", "demo"}, {"exp", 1780043200}}));
    return tokens;
}

StaffSession session() {
    return StaffSession{.userId = QStringLiteral("demo"),
                        .userSn = QStringLiteral("1"),
                        .shopCd = QStringLiteral("0101"),
                        .shopNm = QStringLiteral("shop"),
                        .userToken = {},
                        .expiresAt = {}};
}

// Applies edits of four bytes each (operation, position high and low byte, value) to `token`.
QByteArray edited(QByteArray token, const QByteArray& edits) {
    for (qsizetype i = 0; i + 3 < edits.size(); i += 4) {
        const int operation = static_cast<unsigned char>(edits[i]) % 4;
        const qsizetype position =
            (static_cast<unsigned char>(edits[i + 1]) * 256 + static_cast<unsigned char>(edits[i + 2])) %
            (token.size() + 1);
        const char value = edits[i + 3];
        if (operation == 0 && position < token.size()) {
            token[position] = value;
        } else if (operation == 1) {
            token.insert(position, value);
        } else if (operation == 2 && position < token.size()) {
            token.remove(position, 1);
        } else if (operation == 3) {
            token.append(value);
        }
    }
    return token;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static const QList<QByteArray> seeds = seedTokens();
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const SessionTokens tokens(signingKey, std::chrono::hours(12));
    const JwtCodec codec(signingKey);

    QList<QByteArray> signedTokens = seeds;
    QByteArray token;
    switch (data[0] % 3) {
    case 0:
        token = rest;
        break;
    case 1:
        signedTokens.append(tokens.issue(session(), now));
        token = edited(signedTokens.back(), rest);
        break;
    default: {
        const QJsonDocument payload = QJsonDocument::fromJson(rest);
        if (!payload.isObject()) {
            return 0;
        }
        signedTokens.append(codec.encode(payload.object()));
        token = signedTokens.back();
        break;
    }
    }

    const auto decoded = codec.decodeVerified(token);
    FUZZ_CHECK(!decoded || signedTokens.contains(token));
    const auto verified = tokens.verify(token, now);
    FUZZ_CHECK(!verified || decoded);
    if (verified) {
        FUZZ_CHECK(verified->expiresAt >= now);
        FUZZ_CHECK(verified->userId == decoded->value("userid").toString());
        FUZZ_CHECK(verified->shopCd == decoded->value("shopcd").toString());
        FUZZ_CHECK(!tokens.verify(token, verified->expiresAt.addSecs(1)));
    }
    // Signed with another key, the same token is a forgery.
    FUZZ_CHECK(!JwtCodec(signingKey + 'x').decodeVerified(token) || !decoded);
    return 0;
}
