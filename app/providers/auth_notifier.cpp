#include "app/providers/auth_notifier.h"

#include "app/platform/clock.h"
#include "app/platform/detached.h"
#include "app/services/auth_service.h"

#include <QPointer>

AuthNotifier::AuthNotifier(std::shared_ptr<AuthService> authService, std::shared_ptr<const Clock> clock,
                           QObject* parent)
    : QObject(parent)
    , m_authService(std::move(authService))
    , m_clock(std::move(clock)) {
    // The members already have their initial values here, so the coroutine can read m_generation
    // before its first wait.
    startDetached(tryAutoLogin(), QStringLiteral("AuthNotifier.tryAutoLogin"));
}

bool AuthNotifier::isTokenExpired() const {
    return m_state.isTokenExpired(m_clock->now());
}

void AuthNotifier::setState(AuthState state) {
    m_state = std::move(state);
    // Raised even when the new state equals the old one, since the start-up check compares
    // numbers, not contents.
    ++m_generation;
    emit stateChanged(m_state);
}

QCoro::Task<void> AuthNotifier::tryAutoLogin() {
    QPointer<AuthNotifier> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    const quint64 startedAt = m_generation;

    const auto token = co_await service->getToken();
    if (!self || m_generation != startedAt) {
        co_return;
    }
    const auto userid = co_await service->getUserId();
    if (!self || m_generation != startedAt) {
        co_return;
    }
    if (token && userid) {
        AuthState candidate = buildAuthState(*token, *userid);
        if (!candidate.isTokenExpired(m_clock->now())) {
            setState(std::move(candidate));
            co_return;
        }
        co_await service->clearCredentials();
        if (!self || m_generation != startedAt) {
            co_return;
        }
    }
    setState(AuthState::unauthenticated());
}

QCoro::Task<std::optional<QString>> AuthNotifier::login(QString userid, QString password) {
    QPointer<AuthNotifier> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    const LoginResult result = co_await service->login(userid, password);
    if (!result.isSuccess()) {
        co_return result.errorMessage();
    }
    // Gone with the program's shared state while the server answered: nobody is signing in.
    if (!self) {
        co_return std::nullopt;
    }
    const QString token = result.token().value_or(QString());
    co_await service->saveCredentials(token, userid);
    if (self) {
        self->setState(buildAuthState(token, userid));
    }
    co_return std::nullopt;
}

QCoro::Task<void> AuthNotifier::logout(bool sessionExpired) {
    QPointer<AuthNotifier> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    co_await service->clearCredentials();
    if (self) {
        self->setState(AuthState::unauthenticated(sessionExpired));
    }
}

QCoro::Task<bool> AuthNotifier::checkAndHandleTokenExpiry() {
    if (m_state.status != AuthStatus::authenticated || !isTokenExpired()) {
        co_return false;
    }
    QPointer<AuthNotifier> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    co_await service->clearCredentials();
    if (self) {
        self->setState(AuthState::unauthenticated());
    }
    co_return true;
}

void AuthNotifier::clearSessionExpired() {
    if (m_state.sessionExpired) {
        AuthState::Changes changes;
        changes.sessionExpired = false;
        setState(m_state.copyWith(changes));
    }
}

QCoro::Task<void> AuthNotifier::handleUnauthorized(QString token) {
    if (m_state.status != AuthStatus::authenticated || m_state.token != token) {
        co_return;
    }
    co_await logout(true);
}
