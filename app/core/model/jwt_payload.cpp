#include "app/core/model/jwt_payload.h"

#include "app/core/model/base64url.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"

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
    nlohmann::json payload;
    try {
        payload =
            BoundedJson::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    } catch (const ParseError&) {
        return std::nullopt;
    }
    if (!payload.is_object()) {
        return std::nullopt;
    }
    return payload;
}
