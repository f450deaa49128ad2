#include "app/ui/screens/login_screen_state.h"

#include "app/core/session/auth_notifier.h"

LoginScreenState::LoginScreenState(AuthNotifier& auth, QObject* parent)
    : QObject(parent)
    , m_auth(&auth) {}

QCoro::Task<void> LoginScreenState::handleLogin(QString id, QString password) {
    const QString trimmedId = id.trimmed();
    m_idError = trimmedId.isEmpty() ? std::optional<QString>(kIdRequired) : std::nullopt;
    m_passwordError = password.isEmpty() ? std::optional<QString>(kPasswordRequired) : std::nullopt;
    if (m_idError || m_passwordError) {
        emit changed();
        co_return;
    }
    if (!m_auth) {
        co_return;
    }
    m_isLoading = true;
    m_errorMessage.reset();
    emit changed();

    QPointer<LoginScreenState> self(this);
    const std::optional<QString> failure = co_await m_auth->login(trimmedId, password);
    if (!self) {
        co_return;
    }
    m_isLoading = false;
    m_errorMessage = failure;
    emit changed();
}

void LoginScreenState::onFirstFrame() {
    if (!m_auth || !m_auth->state().sessionExpired) {
        return;
    }
    m_errorMessage = kSessionExpiredNotice;
    emit changed();
    m_auth->clearSessionExpired();
}
