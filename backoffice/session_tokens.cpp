/*
 * Turns a StaffSession into a signed token and back, keeping no record of issued tokens. issue()
 * stamps the session with a random usertoken and an expiry, and JwtCodec signs the claims;
 * verify() lets the codec check the signature before it looks at a single claim. The caller passes
 * in the current time to both.
 */
#include "backoffice/session_tokens.h"

#include <QJsonObject>
#include <QRandomGenerator>

#include <array>

namespace {

QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& byte : raw)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

} // namespace

SessionTokens::SessionTokens(QByteArray signingKey, std::chrono::seconds lifetime)
    : m_codec(std::move(signingKey))
    , m_lifetime(lifetime) {}

QByteArray SessionTokens::issue(StaffSession session, const QDateTime& now) const {
    const qint64 issuedAt = now.toSecsSinceEpoch();
    const qint64 expiresAt = issuedAt + m_lifetime.count();
    // 16 random bytes become 32 hex digits, drawn anew for each token, so two tokens for the same
    // staff member in the same second still differ.
    session.userToken = randomHex(16);
    session.expiresAt = QDateTime::fromSecsSinceEpoch(expiresAt, Qt::UTC);

    QJsonObject payload{
        {"userid", session.userId}, {"usersn", session.userSn},       {"shopcd", session.shopCd},
        {"shopnm", session.shopNm}, {"usertoken", session.userToken}, {"iat", issuedAt},
        {"exp", expiresAt},
    };
    // The same expiry a second time, as text; verify() reads only the numeric "exp".
    payload.insert(expirationClaim, session.expiresAt.toString(Qt::ISODate));
    return m_codec.encode(payload);
}

std::optional<StaffSession> SessionTokens::verify(QByteArrayView token, const QDateTime& now) const {
    const auto payload = m_codec.decodeVerified(token);
    if (!payload)
        return std::nullopt;
    const QJsonValue exp = payload->value("exp");
    // A missing or non-numeric "exp" is refused, so a token cannot be valid without end. With exp
    // 1000, second 1000 passes and 1001 does not.
    if (!exp.isDouble() || now.toSecsSinceEpoch() > exp.toInteger())
        return std::nullopt;

    // A missing claim would otherwise turn into an empty string and yield a session without, say,
    // a shop.
    const std::array<const char*, 5> textClaims{"userid", "usersn", "shopcd", "shopnm", "usertoken"};
    for (const char* claim : textClaims) {
        if (!payload->value(QLatin1String(claim)).isString())
            return std::nullopt;
    }
    return StaffSession{
        .userId = payload->value("userid").toString(),
        .userSn = payload->value("usersn").toString(),
        .shopCd = payload->value("shopcd").toString(),
        .shopNm = payload->value("shopnm").toString(),
        .userToken = payload->value("usertoken").toString(),
        .expiresAt = QDateTime::fromSecsSinceEpoch(exp.toInteger(), Qt::UTC),
    };
}
