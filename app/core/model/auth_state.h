#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

enum class AuthStatus { unknown, authenticated, unauthenticated };

// "AuthStatus." followed by the value's name.
QString authStatusText(AuthStatus status);

// The one session of this counter. Replaced whole on every change, never modified.
// An authenticated record always has a token; unknown and unauthenticated records carry
// nothing but the session-expired flag.
struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<QString> token;
    std::optional<QString> userid;
    std::optional<QString> usersn;
    std::optional<QString> shopcd;
    std::optional<QString> shopnm;
    std::optional<QString> usertoken;
    std::optional<QString> expiration; // the claim's text exactly as received
    bool sessionExpired = false;

    // The fields a caller may replace through copyWith.
    struct Changes {
        std::optional<AuthStatus> status;
        std::optional<bool> sessionExpired;
    };

    static AuthState unauthenticated(bool sessionExpired = false);

    // Expired when `now` is later than the expiration instant; at that very instant the token
    // is still valid. An absent, empty or unreadable expiration never expires locally.
    bool isTokenExpired(const QDateTime& now) const;
    AuthState copyWith(const Changes& changes) const;

    bool operator==(const AuthState&) const = default;
};

// The record a token stands for, signed in: the token, and the claims of its payload. Claims that
// are absent, or not JSON strings, stay absent; without a "userid" claim the given user id is used.
// A token whose payload cannot be read still gives a record, with only the token and the user id.
AuthState buildAuthState(const QString& token, const QString& userid);
