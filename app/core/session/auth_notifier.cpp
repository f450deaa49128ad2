#include "app/core/session/auth_notifier.h"

#include "app/core/api/auth_service.h"
#include "app/core/rules/clock.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/tasks/detached.h"

#include <QElapsedTimer>
#include <QPointer>

namespace {

QString shopOf(const AuthState& state) {
    return state.shopcd.value_or(QStringLiteral("-"));
}

} // namespace

AuthNotifier::AuthNotifier(std::shared_ptr<AuthService> authService, std::shared_ptr<const Clock> clock,
                           QObject* parent)
    : QObject(parent)
    , m_authService(std::move(authService))
    , m_clock(std::move(clock)) {
    startDetached(tryAutoLogin(), QStringLiteral("AuthNotifier.tryAutoLogin"));
}

bool AuthNotifier::isTokenExpired() const {
    return m_state.isTokenExpired(m_clock->now());
}

void AuthNotifier::setState(AuthState state) {
    m_state = std::move(state);
    if (m_state.status != AuthStatus::authenticated) {
        // The refused session has ended; a later session's refusals end that one.
        m_refusedToken.reset();
    }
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
            logToFile(QStringLiteral("Sign-in %1 restored from the keychain, shop %2")
                          .arg(*userid, shopOf(candidate)));
            setState(std::move(candidate));
            co_return;
        }
        logToFile(QStringLiteral("Sign-in %1 in the keychain has expired: cleared").arg(*userid));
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
    QElapsedTimer timer;
    timer.start();
    const LoginResult result = co_await service->login(userid, password);
    if (!result.isSuccess()) {
        logToFile(QStringLiteral("Sign-in %1 failed in %2 ms: %3")
                      .arg(userid)
                      .arg(timer.elapsed())
                      .arg(result.errorMessage().value_or(QString())));
        co_return result.errorMessage();
    }
    // Gone with the program's shared state while the server answered: nobody is signing in.
    if (!self) {
        co_return std::nullopt;
    }
    const QString token = result.token().value_or(QString());
    co_await service->saveCredentials(token, userid);
    AuthState signedIn = buildAuthState(token, userid);
    logToFile(QStringLiteral("Sign-in %1 succeeded in %2 ms, shop %3")
                  .arg(userid)
                  .arg(timer.elapsed())
                  .arg(shopOf(signedIn)));
    if (self) {
        self->setState(std::move(signedIn));
    }
    co_return std::nullopt;
}

QCoro::Task<void> AuthNotifier::logout(bool sessionExpired) {
    return signOut(sessionExpired ? SignOutReason::expired : SignOutReason::user, sessionExpired);
}

QCoro::Task<void> AuthNotifier::signOut(SignOutReason reason, bool sessionExpired) {
    QPointer<AuthNotifier> self(this);
    const std::shared_ptr<AuthService> service = m_authService;
    const QString userid = m_state.userid.value_or(QStringLiteral("-"));
    QElapsedTimer timer;
    timer.start();
    co_await service->clearCredentials();
    static const char* const kReasons[] = {"user", "expired", "401"};
    logToFile(QStringLiteral("Sign-out %1 (%2) done in %3 ms")
                  .arg(userid, QLatin1String(kReasons[static_cast<int>(reason)]))
                  .arg(timer.elapsed()));
    if (self) {
        self->setState(AuthState::unauthenticated(sessionExpired));
    }
}

QCoro::Task<bool> AuthNotifier::checkAndHandleTokenExpiry() {
    if (m_state.status != AuthStatus::authenticated || !isTokenExpired()) {
        co_return false;
    }
    co_await signOut(SignOutReason::expired, false);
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
    if (m_state.status != AuthStatus::authenticated || m_state.token != token || m_refusedToken == token) {
        co_return;
    }
    // The session holds the token until the store has been cleared: a second refusal meanwhile is the
    // same end of the same session.
    m_refusedToken = token;
    co_await signOut(SignOutReason::unauthorized, true);
}
