#include "app/models/jwt_payload.h"

#include "app/platform/base64url.h"

#include <QStringList>

std::optional<nlohmann::json> decodeJwt(const QString& token) {
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto bytes = decodeBase64Url(parts[1]);
    if (!bytes) {
        return std::nullopt;
    }
    const auto text = decodeStrictUtf8(*bytes);
    if (!text) {
        return std::nullopt;
    }
    const QByteArray utf8 = text->toUtf8();
    nlohmann::json payload = nlohmann::json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (payload.is_discarded() || !payload.is_object()) {
        return std::nullopt;
    }
    return payload;
}
