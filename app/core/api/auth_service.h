#pragma once

#include "app/core/api/http_client.h"
#include "app/core/model/login_result.h"
#include "app/core/ports/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// The only code that talks to the protected store and the only code that signs in.
// No operation lets an error escape: store failures are logged and read as "nothing stored",
// sign-in failures become a LoginResult with the sentence the login screen shows.
class AuthService {
public:
    static constexpr auto kStoreTimeLimit = std::chrono::milliseconds(3000);
    static inline const QString kTokenKey = QStringLiteral("jwt_token");
    static inline const QString kUserIdKey = QStringLiteral("user_id");

    AuthService(std::shared_ptr<SecureStore> store, std::unique_ptr<HttpClient> client,
                std::chrono::milliseconds storeTimeLimit = kStoreTimeLimit);

    QCoro::Task<LoginResult> login(QString userid, QString password);
    QCoro::Task<void> saveCredentials(QString token, QString userid);
    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<std::optional<QString>> getUserId();
    QCoro::Task<void> clearCredentials();

private:
    QCoro::Task<std::optional<QString>> readKey(QString key, QString operation);

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<HttpClient> m_client;
    std::chrono::milliseconds m_storeTimeLimit;
};
