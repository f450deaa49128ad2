#pragma once

#include "app/core/api/http_client.h"

#include <QString>

#include <optional>
#include <utility>

// The bytes of a JSON answer, for its reader; throws ParseError for no body or a body of another
// content type.
const JsonBytes& jsonAnswer(const HttpBody& body);

// "the response body is a JSON <type>, not an object": how an answer that must be an object is
// refused.
std::string notAnObjectBody(const char* typeName);

// The result envelope of the write calls: {"resultCd": text, "resultMsg": text}.
// Completes when resultCd is "0000". Otherwise throws AppException: with `specialCode`'s message when
// resultCd matches its code, else with resultMsg when present (even empty), else with
// `refusalMessage`. A body or member of the wrong shape or type throws ParseError.
void checkResultEnvelope(const HttpBody& body, const QString& refusalMessage,
                         std::optional<std::pair<QString, QString>> specialCode = std::nullopt);
