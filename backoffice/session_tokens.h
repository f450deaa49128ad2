#pragma once

#include "backoffice/jwt_codec.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Who a bearer token speaks for: one staff member of one shop, until expiresAt.
struct StaffSession {
    QString userId;
    QString userSn;
    QString shopCd;
    QString shopNm;
    QString userToken;
    QDateTime expiresAt;
};

// Issues and checks the bearer tokens of signed-in staff. The counter program reads the claims "userid",
// "usersn", "shopcd", "shopnm", "usertoken" and the .NET expiration claim (ISO 8601 text, UTC); the server
// itself trusts only the signature and the numeric "exp".
class SessionTokens {
public:
    static inline const QString expirationClaim =
        QStringLiteral("http://schemas.microsoft.com/ws/2008/06/identity/claims/expiration");

    SessionTokens(QByteArray signingKey, std::chrono::seconds lifetime);

    std::chrono::seconds lifetime() const { return m_lifetime; }

    // Fills in a fresh usertoken and the expiry; the rest of the session comes from the caller.
    QByteArray issue(StaffSession session, const QDateTime& now) const;

    // The session of a token signed with our key whose expiry has not passed; at the very second of expiry
    // the token still counts as valid, as the counter program counts it.
    std::optional<StaffSession> verify(QByteArrayView token, const QDateTime& now) const;

private:
    JwtCodec m_codec;
    std::chrono::seconds m_lifetime;
};
