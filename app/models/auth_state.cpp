#include "app/models/auth_state.h"

#include "app/platform/iso_date_time.h"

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
    // Strictly later: with an expiration of 10:00:00 UTC, 10:00:00 gives false and 10:00:01 gives
    // true.
    return now.toUTC() > expiresAt->toUTC();
}

AuthState AuthState::copyWith(const Changes& changes) const {
    AuthState copy = *this;
    if (changes.status) {
        copy.status = *changes.status;
    }
    // Tests whether a value was given, not the value itself, so a given false does clear the flag.
    if (changes.sessionExpired) {
        copy.sessionExpired = *changes.sessionExpired;
    }
    return copy;
}
