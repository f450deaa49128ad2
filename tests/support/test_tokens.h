#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

// Tokens for tests: three dot-separated parts whose middle part carries `payload`.
// The signature part is a placeholder; the client never checks it.
namespace TestTokens {

enum class Encoding { base64Url, base64UrlPadded, standardAlphabet };

QString fromPayloadBytes(const QByteArray& payloadBytes, Encoding encoding = Encoding::base64Url);
QString fromPayload(const nlohmann::json& payload, Encoding encoding = Encoding::base64Url);

inline const char* const kExpirationClaim =
    "http://schemas.microsoft.com/ws/2008/06/identity/claims/expiration";

} // namespace TestTokens
