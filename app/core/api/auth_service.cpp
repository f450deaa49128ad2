#include "app/core/api/auth_service.h"

#include "app/core/api/failure_procedure.h"
#include "app/core/model/parse_error.h"
#include "app/core/model/text_members.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/tasks/await_within.h"

#include <nlohmann/json.hpp>

namespace {

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// The token of a sign-in answer: the "token" member of a JSON object. Missing, null or empty
// means the server did not issue one; any other shape is a fault.
std::optional<QString> tokenOf(const HttpBody& body) {
    if (body.kind != HttpBody::Kind::Json) {
        throw std::runtime_error("sign-in answer is not a JSON object");
    }
    const TextMembers answer(body.json, {"token"},
                             [](const char*) { return std::string("sign-in answer is not a JSON object"); });
    std::optional<QString> token;
    try {
        token = answer.text("token");
    } catch (const ParseError&) {
        throw std::runtime_error("sign-in answer member \"token\" is not a string");
    }
    if (!token || token->isEmpty()) {
        return std::nullopt;
    }
    return token;
}

} // namespace

AuthService::AuthService(std::shared_ptr<SecureStore> store, std::unique_ptr<HttpClient> client,
                         std::chrono::milliseconds storeTimeLimit)
    : m_store(std::move(store))
    , m_client(std::move(client))
    , m_storeTimeLimit(storeTimeLimit) {}

QCoro::Task<LoginResult> AuthService::login(QString userid, QString password) {
    if (userid.isEmpty() || password.isEmpty()) {
        co_return LoginResult::failure(QStringLiteral("아이디와 비밀번호를 입력해주세요."));
    }
    nlohmann::ordered_json body;
    body["userid"] = userid.toStdString();
    body["password"] = password.toStdString();
    // Keep the client alive for the whole call even if this service goes away meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    try {
        const HttpResponse response =
            co_await client->post(QStringLiteral("/api/Auth/GetToken"), std::move(body));
        const auto token = tokenOf(response.body);
        if (!token) {
            co_return LoginResult::failure(QStringLiteral("아이디, 비밀번호를 확인해주세요."));
        }
        co_return LoginResult::success(*token, userid);
    } catch (...) {
        co_return LoginResult::failure(loginFailureMessage(std::current_exception()));
    }
}

QCoro::Task<void> AuthService::saveCredentials(QString token, QString userid) {
    const std::shared_ptr<SecureStore> store = m_store;
    const auto limit = m_storeTimeLimit;
    try {
        co_await awaitWithin(store->write(kTokenKey, token), limit, QStringLiteral("write jwt_token"));
        co_await awaitWithin(store->write(kUserIdKey, userid), limit, QStringLiteral("write user_id"));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("AuthService.saveCredentials error: ") + errorText(error));
    }
}

QCoro::Task<std::optional<QString>> AuthService::getToken() {
    return readKey(kTokenKey, QStringLiteral("getToken"));
}

QCoro::Task<std::optional<QString>> AuthService::getUserId() {
    return readKey(kUserIdKey, QStringLiteral("getUserId"));
}

QCoro::Task<std::optional<QString>> AuthService::readKey(QString key, QString operation) {
    const std::shared_ptr<SecureStore> store = m_store;
    const auto limit = m_storeTimeLimit;
    try {
        co_return co_await awaitWithin(store->read(key), limit, QStringLiteral("read ") + key);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("AuthService.") + operation + QStringLiteral(" error: ") + errorText(error));
        co_return std::nullopt;
    }
}

QCoro::Task<void> AuthService::clearCredentials() {
    const std::shared_ptr<SecureStore> store = m_store;
    const auto limit = m_storeTimeLimit;
    try {
        co_await awaitWithin(store->remove(kTokenKey), limit, QStringLiteral("delete jwt_token"));
        co_await awaitWithin(store->remove(kUserIdKey), limit, QStringLiteral("delete user_id"));
    } catch (const std::exception& error) {
        logLine(QStringLiteral("AuthService.clearCredentials error: ") + errorText(error));
    }
}
