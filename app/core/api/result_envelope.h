#pragma once

#include "app/core/api/http_client.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

// The result envelope of the write calls: {"resultCd": text, "resultMsg": text}.

// The body as a JSON object; throws ParseError for any other body.
const nlohmann::json& envelopeObject(const HttpBody& body);

// Completes when resultCd is "0000". Otherwise throws AppException: with `specialCode`'s message when
// resultCd matches its code, else with resultMsg when present (even empty), else with
// `refusalMessage`. A body or member of the wrong shape or type throws ParseError.
void checkResultEnvelope(const HttpBody& body, const QString& refusalMessage,
                         std::optional<std::pair<QString, QString>> specialCode = std::nullopt);
