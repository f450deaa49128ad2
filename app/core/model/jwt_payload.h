#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// The payload of a JWT as a JSON object, or nothing when the token is not three dot-separated
// parts or its middle part is not base64url-encoded UTF-8 JSON holding an object (nested no deeper
// than BoundedJson::maxDepth). The signature
// is not checked here: the server stays the judge of the token.
std::optional<nlohmann::json> decodeJwt(const QString& token);
