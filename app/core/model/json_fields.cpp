#include "app/core/model/json_fields.h"

#include "app/core/model/parse_error.h"

#include <cmath>
#include <limits>
#include <string>

namespace JsonFields {

namespace {

const nlohmann::json* find(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

[[noreturn]] void fault(const char* key, const char* expected, const nlohmann::json& value) {
    throw ParseError(std::string("\"") + key + "\" is " + value.type_name() + ", expected " + expected);
}

[[noreturn]] void outOfRange(const char* key, const nlohmann::json& value) {
    throw ParseError(std::string("\"") + key + "\" is " + value.dump() + ", outside the range of int");
}

} // namespace

QString unchanged(std::string_view utf8) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (utf8.substr(0, bom.size()) == bom) {
        return QChar(0xFEFF) + unchanged(utf8.substr(bom.size()));
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

void requireObject(const nlohmann::json& value, const char* what) {
    if (!value.is_object()) {
        throw ParseError(std::string(what) + " is " + value.type_name() + ", expected an object");
    }
}

QString text(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = find(object, key);
    if (value == nullptr) {
        return {};
    }
    if (value->is_string()) {
        return unchanged(value->get_ref<const std::string&>());
    }
    return QString::fromStdString(value->dump());
}

std::optional<QString> optionalText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = find(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw ParseError(std::string("\"") + key + "\" is a JSON " + value->type_name() + ", not a string");
    }
    return unchanged(value->get_ref<const std::string&>());
}

int integer(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = find(object, key);
    if (value == nullptr) {
        return 0;
    }
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    if (value->is_number_integer()) {
        // Signed and unsigned alike: compare in the wider type of each.
        if (value->is_number_unsigned()) {
            const auto number = value->get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(highest)) {
                return static_cast<int>(number);
            }
        } else {
            const auto number = value->get<std::int64_t>();
            if (number >= lowest && number <= highest) {
                return static_cast<int>(number);
            }
        }
        outOfRange(key, *value);
    }
    if (value->is_number_float()) {
        const double truncated = std::trunc(value->get<double>());
        if (truncated >= lowest && truncated <= highest) {
            return static_cast<int>(truncated);
        }
        outOfRange(key, *value);
    }
    fault(key, "a number", *value);
}

void requireNumber(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = find(object, key);
    if (value != nullptr && !value->is_number()) {
        fault(key, "a number", *value);
    }
}

const nlohmann::json* rows(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = find(object, key);
    if (value == nullptr) {
        return nullptr;
    }
    if (!value->is_array()) {
        fault(key, "an array of objects", *value);
    }
    for (const auto& row : *value) {
        if (!row.is_object()) {
            throw ParseError(std::string("a row of \"") + key + "\" is " + row.type_name() +
                             ", expected an object");
        }
    }
    return value;
}

} // namespace JsonFields
