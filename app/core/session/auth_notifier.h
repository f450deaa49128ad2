#pragma once

#include "app/core/model/auth_state.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class AuthService;
class Clock;

// Holds the current session record and is the only place that replaces it. Every replacement
// is announced with stateChanged().
class AuthNotifier : public QObject {
    Q_OBJECT

public:
    // Starts examining the stored credentials at once, without waiting. The service is shared so
    // that an operation under way keeps it alive whatever happens to its owner meanwhile.
    AuthNotifier(std::shared_ptr<AuthService> authService, std::shared_ptr<const Clock> clock,
                 QObject* parent = nullptr);

    const AuthState& state() const { return m_state; }
    bool isTokenExpired() const;

    // Nothing on success, else the sentence to show.
    QCoro::Task<std::optional<QString>> login(QString userid, QString password);
    QCoro::Task<void> logout(bool sessionExpired = false);
    // True when it found the token expired and ended the session.
    QCoro::Task<bool> checkAndHandleTokenExpiry();
    void clearSessionExpired();

    // The server refused `token` (a member call answered 401): the session ends with the expiry
    // notice, but only while `token` is still the session's. A late answer to a call made before a
    // sign-out and a new sign-in leaves the new session alone.
    QCoro::Task<void> handleUnauthorized(QString token);

signals:
    void stateChanged(const AuthState& state);

private:
    // Why a session ended, as the log file names it.
    enum class SignOutReason { user, expired, unauthorized };

    QCoro::Task<void> tryAutoLogin();
    // Clears the stored credentials and ends the session, with the expiry notice or without.
    QCoro::Task<void> signOut(SignOutReason reason, bool sessionExpired);
    void setState(AuthState state);

    std::shared_ptr<AuthService> m_authService;
    std::shared_ptr<const Clock> m_clock;
    AuthState m_state;
    // Counts replacements, so a slow start-up check can tell that a sign-in or a sign-out
    // happened while it waited on the store, and leave that newer session alone.
    quint64 m_generation = 0;
    // The token of the session a 401 is ending, while it ends.
    std::optional<QString> m_refusedToken;
};
