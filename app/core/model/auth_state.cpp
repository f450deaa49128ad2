#include "app/core/model/auth_state.h"

#include "app/core/model/iso_date_time.h"
#include "app/core/model/jwt_payload.h"

namespace {

const char* const kExpirationClaim = "http://schemas.microsoft.com/ws/2008/06/identity/claims/expiration";

std::optional<QString> stringClaim(const std::optional<nlohmann::json>& payload, const char* key) {
    if (!payload) {
        return std::nullopt;
    }
    const auto it = payload->find(key);
    if (it == payload->end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QString authStatusText(AuthStatus status) {
    switch (status) {
    case AuthStatus::unknown:
        return QStringLiteral("AuthStatus.unknown");
    case AuthStatus::authenticated:
        return QStringLiteral("AuthStatus.authenticated");
    case AuthStatus::unauthenticated:
        return QStringLiteral("AuthStatus.unauthenticated");
    }
    return {};
}

AuthState AuthState::unauthenticated(bool sessionExpired) {
    AuthState state;
    state.status = AuthStatus::unauthenticated;
    state.sessionExpired = sessionExpired;
    return state;
}

bool AuthState::isTokenExpired(const QDateTime& now) const {
    if (!expiration || expiration->isEmpty()) {
        return false;
    }
    const auto expiresAt = parseIsoInstant(*expiration);
    if (!expiresAt) {
        return false;
    }
    return now.toUTC() > expiresAt->toUTC();
}

AuthState AuthState::copyWith(const Changes& changes) const {
    AuthState copy = *this;
    if (changes.status) {
        copy.status = *changes.status;
    }
    if (changes.sessionExpired) {
        copy.sessionExpired = *changes.sessionExpired;
    }
    return copy;
}

AuthState buildAuthState(const QString& token, const QString& userid) {
    const auto payload = decodeJwt(token);
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.token = token;
    state.userid = stringClaim(payload, "userid").value_or(userid);
    state.usersn = stringClaim(payload, "usersn");
    state.shopcd = stringClaim(payload, "shopcd");
    state.shopnm = stringClaim(payload, "shopnm");
    state.usertoken = stringClaim(payload, "usertoken");
    state.expiration = stringClaim(payload, kExpirationClaim);
    state.sessionExpired = false;
    return state;
}
