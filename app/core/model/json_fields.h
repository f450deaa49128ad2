#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// The conversions the records and the result envelope apply to the server's JSON. Each takes a JSON
// object and a key; an absent key and JSON null read alike. Faults are ParseError.
namespace JsonFields {

// A JSON text's UTF-8 as it is, U+FEFF at its start included: Qt's own conversion drops a byte
// order mark there, which would make "\uFEFF0000" read as the result code "0000".
QString unchanged(std::string_view utf8);

// Throws ParseError unless `value` is a JSON object; `what` names it in the message.
void requireObject(const nlohmann::json& value, const char* what);

// A JSON text unchanged; any other value by its JSON text form (a number by its digits); absent or
// null gives empty text. Never fails.
QString text(const nlohmann::json& object, const char* key);

// A JSON text unchanged; absent or null gives nothing. Any other type is a fault: where a text is
// expected, a number or an object means the answer is unreadable, not empty.
std::optional<QString> optionalText(const nlohmann::json& object, const char* key);

// A JSON number truncated toward zero; absent or null gives 0. Any other type, a text of digits
// included, is a fault, and so is a number outside the range of int.
int integer(const nlohmann::json& object, const char* key);

// For a key read only for its type: a JSON number of any size (every integer the parser reads, as
// 64 bits or beyond as a float), absent or null passes; any other type is a fault.
void requireNumber(const nlohmann::json& object, const char* key);

// The rows under `key`: nothing when absent or null, otherwise a JSON array whose elements are all
// objects, or a fault.
const nlohmann::json* rows(const nlohmann::json& object, const char* key);

} // namespace JsonFields
