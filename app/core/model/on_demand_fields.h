#pragma once

#include "app/core/model/json_bytes.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/parse_error.h"

#include <QString>

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

// What the answer readers share: one answer walked with simdjson's on-demand parser, straight from
// its bytes to the values the records keep, by the rules JsonFields applies to a tree. For the
// readers' own source files only; the records know nothing of simdjson.
//
// The walk visits every value of the answer, also those no record keeps: that is what makes the
// on-demand parser check all of the text (it only checks what is visited), so an answer is refused
// exactly when a tree parse would refuse it. It counts the open arrays and objects as it goes and
// refuses a level past BoundedJson::maxDepth before reading it; nothing recurses deeper than that.
//
// Two kinds of failure, as in the tree path: an answer that is not JSON, or nests too deep, throws
// ParseError at once. A value of the wrong type under a known key is only noted (a Slot holds the
// fault), because the same key may come again and its last value is the one that counts.
namespace OnDemandFields {

namespace od = simdjson::ondemand;

// The document of one answer. Throws ParseError when the bytes are not JSON.
class Answer {
public:
    explicit Answer(const JsonBytes& bytes);
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    od::json_type rootType();
    od::object rootObject();
    // Reads a root value no reader keeps (one of the wrong type), every part checked.
    void skipRoot();
    // After the root object has been read: nothing but white space may follow it.
    void finish();
    // Where the walk stands in the bytes: just after the value read last.
    const char* position();

private:
    od::parser m_parser;
    od::document m_document;
};

// Thrown where simdjson refuses a number that the tree parser takes: an exponent of twenty digits
// or more (0e99999999999999999999 is 0 to nlohmann). Such an answer is read again as a tree, by
// the records' own rules; no real answer is written that way.
struct BeyondOnDemand {};

// An answer that is not JSON: simdjson's reason, in the words the tree path starts with.
[[noreturn]] void refuse(simdjson::error_code error);

template <typename T> T take(simdjson::simdjson_result<T>&& result) {
    T value;
    if (const simdjson::error_code error = std::move(result).get(value)) {
        refuse(error);
    }
    return value;
}

// The value inside `result`, where it lies: passing the parser's values and fields on by reference
// rather than by copy keeps the walk from stalling on copies of the iterator it has just written
// (about half the walk's time in a long answer).
template <typename T> T& held(simdjson::simdjson_result<T>& result) {
    if (const simdjson::error_code error = result.error()) {
        refuse(error);
    }
    return result.value_unsafe();
}

// The JSON type's name, as nlohmann's type_name() gives it ("number" for every number).
const char* typeName(od::json_type type);

// The walk's steps below are inline: they run once per value of a long answer.
inline od::json_type typeOf(od::value& value) {
    return take(value.type());
}

// The bytes of a JSON text from `start` (just past its opening quote) to its closing quote, when it
// holds no escape; nothing when it does. Its UTF-8 and the absence of control characters were
// checked before the walk began, and a text always closes, so the scan ends.
inline std::optional<std::string_view> plainContent(const char* start) {
    const char* end = start;
    while (*end != '"' && *end != '\\') {
        ++end;
    }
    if (*end == '\\') {
        return std::nullopt;
    }
    return std::string_view(start, std::size_t(end - start));
}

// Moves past `value` when it is a JSON text (false when it is not, and it stays where it is), and
// gives its content: as it lies in the bytes when it has no escape, else unescaped (and so checked)
// by the parser. The text may be read again once moved past.
inline bool readText(od::value& value, std::string_view& content) {
    od::raw_json_string raw;
    if (value.get_raw_json_string().get(raw) != simdjson::SUCCESS) {
        return false;
    }
    if (const std::optional<std::string_view> plain = plainContent(raw.raw())) {
        content = *plain;
    } else {
        content = take(value.get_string());
    }
    return true;
}

// Reads a value no record keeps: every part checked, nothing kept. `enclosing` is how many arrays
// and objects are open around it.
void skip(od::value& value, std::size_t enclosing, Answer& answer);

// What text() does for anything but a JSON text.
QString nonText(od::value& value, std::size_t enclosing, Answer& answer);

// A JSON text unchanged; another value by its JSON text form, as nlohmann's dump() writes it; null
// gives empty text. Never a fault of its own.
inline QString text(od::value& value, std::size_t enclosing, Answer& answer) {
    std::string_view content;
    if (readText(value, content)) {
        return JsonFields::unchanged(content);
    }
    return nonText(value, enclosing, answer);
}

// text() for a key whose texts repeat from row to row (flags, states, names): each distinct text is
// made once and shared by the rows that hold it, instead of one allocation per row.
class RepeatedTexts {
public:
    QString text(od::value& value, std::size_t enclosing, Answer& answer);

private:
    struct Entry {
        std::string bytes;
        QString text;
    };
    std::array<Entry, 8> m_entries;
    std::size_t m_count = 0;
};

// The last value given under a key, or the fault of the last one when it had the wrong type.
template <typename T> struct Slot {
    std::optional<T> value;
    std::optional<ParseError> fault;

    void set(T given) {
        value = std::move(given);
        fault.reset();
    }
    void fail(ParseError error) {
        value.reset();
        fault = std::move(error);
    }
    void clear() {
        value.reset();
        fault.reset();
    }
    // Throws the fault, if any; otherwise the value, or `absent` when the key never came.
    T get(T absent = T()) const {
        if (fault) {
            throw *fault;
        }
        return value ? *value : std::move(absent);
    }
};

// A JSON number truncated toward zero, within int; null gives 0. Any other type or a number out of
// range is the slot's fault.
void integer(Slot<int>& slot, const char* key, od::value& value, std::size_t enclosing, Answer& answer);
// Read only for its type: a number of any size, or null; anything else is the slot's fault.
void number(Slot<bool>& slot, const char* key, od::value& value, std::size_t enclosing, Answer& answer);

// The fault of a value of the wrong type under `key`, worded as JsonFields words it.
ParseError wrongType(const char* key, const char* expected, od::json_type type);

// The key of an object member, unescaped when it holds escapes (only then is a copy made).
inline std::string_view keyOf(od::field& field) {
    if (const std::optional<std::string_view> plain = plainContent(field.key().raw())) {
        return *plain;
    }
    return take(field.unescaped_key());
}

} // namespace OnDemandFields
