#pragma once

#include <QString>

#include <optional>

// Outcome of the sign-in call; made only through success() and failure().
class LoginResult {
public:
    static LoginResult success(QString token, QString userid) {
        return LoginResult(true, std::move(token), std::move(userid), std::nullopt);
    }
    static LoginResult failure(QString message) {
        return LoginResult(false, std::nullopt, std::nullopt, std::move(message));
    }

    bool isSuccess() const { return m_isSuccess; }
    const std::optional<QString>& token() const { return m_token; }
    const std::optional<QString>& userid() const { return m_userid; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

private:
    LoginResult(bool isSuccess, std::optional<QString> token, std::optional<QString> userid,
                std::optional<QString> errorMessage)
        : m_isSuccess(isSuccess)
        , m_token(std::move(token))
        , m_userid(std::move(userid))
        , m_errorMessage(std::move(errorMessage)) {}

    bool m_isSuccess;
    std::optional<QString> m_token;
    std::optional<QString> m_userid;
    std::optional<QString> m_errorMessage;
};
