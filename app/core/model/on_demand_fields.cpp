#include "app/core/model/on_demand_fields.h"

#include "app/core/model/bounded_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace OnDemandFields {

namespace {

QString utf8(std::string_view bytes) {
    return JsonFields::unchanged(bytes);
}

// A number checked as the tree parser reads it: an integer of 64 bits (signed or not), or else a
// double; one beyond the range of a double is no JSON the tree parser takes.
double checkedNumber(od::value& value) {
    double number = 0;
    if (const simdjson::error_code error = value.get_double().get(number)) {
        const nlohmann::json tree = nlohmann::json::parse(value.raw_json_token(), nullptr, false);
        if (tree.is_number()) {
            throw BeyondOnDemand();
        }
        refuse(error);
    }
    return number;
}

// The value's JSON text form as the tree path writes it: its text parsed and dumped by nlohmann, so
// a number, a literal or a nested value reads exactly as in a tree (the rare case of a text key
// given something else). `span` is already known to be valid JSON of bounded depth.
QString dumped(std::string_view span) {
    return QString::fromStdString(nlohmann::json::parse(span).dump());
}

} // namespace

Answer::Answer(const JsonBytes& bytes) {
    if (bytes.allocated() < bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING)) {
        throw ParseError("the response body was not read into a padded buffer");
    }
    // The tree parser passes over a UTF-8 byte order mark before the text.
    const std::size_t bom = bytes.view().startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char* start = bytes.data() + bom;
    // A NUL byte ends the text for the tree parser, as the end of the bytes does: what follows it is
    // never read. (One inside a JSON text is a control character, which both refuse.)
    const void* nul = std::memchr(start, '\0', std::size_t(bytes.size()) - bom);
    const std::size_t length =
        nul ? std::size_t(static_cast<const char*>(nul) - start) : std::size_t(bytes.size()) - bom;
    m_document = take(m_parser.iterate(start, length, std::size_t(bytes.allocated()) - bom));
}

od::json_type Answer::rootType() {
    return take(m_document.type());
}

od::object Answer::rootObject() {
    return take(m_document.get_object());
}

void Answer::skipRoot() {
    // A scalar document is read through the document itself, which also refuses what follows it.
    switch (rootType()) {
    case od::json_type::object:
    case od::json_type::array: {
        od::value root = take(m_document.get_value());
        skip(root, 0, *this);
    }
        finish();
        return;
    case od::json_type::string:
        take(m_document.get_string());
        return;
    case od::json_type::number:
        if (m_document.get_double().error() != simdjson::SUCCESS) {
            refuse(simdjson::NUMBER_ERROR);
        }
        return;
    case od::json_type::boolean:
        take(m_document.get_bool());
        return;
    case od::json_type::null:
        if (!take(m_document.is_null())) {
            refuse(simdjson::N_ATOM_ERROR);
        }
        return;
    }
}

void Answer::finish() {
    const char* next = nullptr;
    // Past the root value the document has nothing left to point at.
    if (m_document.current_location().get(next) == simdjson::SUCCESS) {
        refuse(simdjson::TRAILING_CONTENT);
    }
}

const char* Answer::position() {
    return take(m_document.current_location());
}

void refuse(simdjson::error_code error) {
    throw ParseError(std::string("the response body is not valid JSON: ") + simdjson::error_message(error));
}

const char* typeName(od::json_type type) {
    switch (type) {
    case od::json_type::array:
        return "array";
    case od::json_type::object:
        return "object";
    case od::json_type::number:
        return "number";
    case od::json_type::string:
        return "string";
    case od::json_type::boolean:
        return "boolean";
    case od::json_type::null:
        break;
    }
    return "null";
}

ParseError wrongType(const char* key, const char* expected, od::json_type type) {
    return ParseError(std::string("\"") + key + "\" is " + typeName(type) + ", expected " + expected);
}

void skip(od::value& value, std::size_t enclosing, Answer& answer) {
    switch (typeOf(value)) {
    case od::json_type::object:
        BoundedJson::checkOpening(enclosing);
        for (auto member : take(value.get_object())) {
            od::field& field = held(member);
            keyOf(field);
            skip(field.value(), enclosing + 1, answer);
        }
        return;
    case od::json_type::array:
        BoundedJson::checkOpening(enclosing);
        for (auto element : take(value.get_array())) {
            skip(held(element), enclosing + 1, answer);
        }
        return;
    case od::json_type::string: {
        // Every value is moved past explicitly: one the walk leaves behind is skipped by the parser
        // without checking what follows it.
        std::string_view content;
        readText(value, content);
        return;
    }
    case od::json_type::number:
        checkedNumber(value);
        return;
    case od::json_type::boolean:
        take(value.get_bool());
        return;
    case od::json_type::null:
        if (!take(value.is_null())) {
            refuse(simdjson::N_ATOM_ERROR);
        }
        return;
    }
}

QString nonText(od::value& value, std::size_t enclosing, Answer& answer) {
    if (typeOf(value) == od::json_type::null) {
        skip(value, enclosing, answer);
        return {};
    }
    const char* start = value.raw_json_token().data();
    skip(value, enclosing, answer);
    return dumped(std::string_view(start, std::size_t(answer.position() - start)));
}

QString RepeatedTexts::text(od::value& value, std::size_t enclosing, Answer& answer) {
    std::string_view content;
    if (!readText(value, content)) {
        return nonText(value, enclosing, answer);
    }
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_entries[i].bytes == content) {
            return m_entries[i].text;
        }
    }
    QString made = utf8(content);
    if (m_count < m_entries.size()) {
        m_entries[m_count++] = Entry{std::string(content), made};
    }
    return made;
}

void integer(Slot<int>& slot, const char* key, od::value& value, std::size_t enclosing, Answer& answer) {
    std::int64_t small = 0;
    // The usual case first: an integer that fits.
    if (value.get_int64().get(small) == simdjson::SUCCESS && small >= std::numeric_limits<int>::min() &&
        small <= std::numeric_limits<int>::max()) {
        slot.set(static_cast<int>(small));
        return;
    }
    const od::json_type type = typeOf(value);
    if (type == od::json_type::null) {
        skip(value, enclosing, answer);
        slot.set(0);
        return;
    }
    if (type != od::json_type::number) {
        slot.fail(wrongType(key, "a number", type));
        skip(value, enclosing, answer);
        return;
    }
    constexpr auto lowest = std::numeric_limits<int>::min();
    constexpr auto highest = std::numeric_limits<int>::max();
    std::int64_t whole = 0;
    if (take(value.get_number_type()) == od::number_type::signed_integer &&
        value.get_int64().get(whole) == simdjson::SUCCESS) {
        if (whole >= lowest && whole <= highest) {
            slot.set(static_cast<int>(whole));
            return;
        }
    } else {
        // A fraction, an exponent, or an integer beyond 64 bits, which the tree parser reads as a
        // double too.
        const double truncated = std::trunc(checkedNumber(value));
        if (truncated >= lowest && truncated <= highest) {
            slot.set(static_cast<int>(truncated));
            return;
        }
    }
    const std::string_view token = value.raw_json_token();
    slot.fail(ParseError(std::string("\"") + key + "\" is " + nlohmann::json::parse(token).dump() +
                         ", outside the range of int"));
}

void number(Slot<bool>& slot, const char* key, od::value& value, std::size_t enclosing, Answer& answer) {
    std::int64_t whole = 0;
    // The usual case first: a 64-bit integer.
    if (value.get_int64().get(whole) == simdjson::SUCCESS) {
        slot.set(true);
        return;
    }
    const od::json_type type = typeOf(value);
    if (type == od::json_type::number || type == od::json_type::null) {
        skip(value, enclosing, answer);
        slot.set(true);
        return;
    }
    slot.fail(wrongType(key, "a number", type));
    skip(value, enclosing, answer);
}

} // namespace OnDemandFields
