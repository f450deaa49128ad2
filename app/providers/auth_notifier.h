#pragma once

#include "app/models/auth_state.h"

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
    // Starts examining the stored credentials at once, without waiting.
    AuthNotifier(AuthService* authService, std::shared_ptr<const Clock> clock, QObject* parent = nullptr);

    const AuthState& state() const { return m_state; }
    bool isTokenExpired() const;

    // Nothing on success, else the sentence to show.
    QCoro::Task<std::optional<QString>> login(QString userid, QString password);
    QCoro::Task<void> logout(bool sessionExpired = false);
    // True when it found the token expired and ended the session.
    QCoro::Task<bool> checkAndHandleTokenExpiry();
    void clearSessionExpired();

    // The record a token stands for. Claims that are absent, or not JSON strings, stay absent;
    // without a "userid" claim the given user id is used.
    static AuthState buildAuthState(const QString& token, const QString& userid);

signals:
    void stateChanged(const AuthState& state);

private:
    QCoro::Task<void> tryAutoLogin();
    void setState(AuthState state);

    AuthService* m_authService;
    std::shared_ptr<const Clock> m_clock;
    AuthState m_state;
    // Counts replacements, so a slow start-up check can tell that a sign-in or a sign-out
    // happened while it waited on the store, and leave that newer session alone.
    quint64 m_generation = 0;
};
