#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthNotifier;

// The login screen's fields and its sign-in handler; testable without a window.
class LoginScreenState : public QObject {
    Q_OBJECT

public:
    static inline const QString kSessionExpiredNotice =
        QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요.");
    static inline const QString kIdRequired = QStringLiteral("아이디를 입력해주세요.");
    static inline const QString kPasswordRequired = QStringLiteral("비밀번호를 입력해주세요.");

    explicit LoginScreenState(AuthNotifier& auth, QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const std::optional<QString>& idError() const { return m_idError; }
    const std::optional<QString>& passwordError() const { return m_passwordError; }

    // Validates both fields and, when they pass, signs in with the id trimmed and the
    // password exactly as typed.
    QCoro::Task<void> handleLogin(QString id, QString password);
    // Run once after the first frame: shows the notice of a session the server ended.
    void onFirstFrame();

signals:
    void changed();

private:
    QPointer<AuthNotifier> m_auth;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_idError;
    std::optional<QString> m_passwordError;
};
