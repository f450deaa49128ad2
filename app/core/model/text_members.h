#pragma once

#include "app/core/model/json_bytes.h"
#include "app/core/model/parse_error.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The text members of a small JSON object answer (the result envelope, the version answer, the
// sign-in answer), read straight from its bytes with every other part of it checked, so it is
// refused exactly where a tree parse would refuse it. Each key counts by its last occurrence; a key
// holding anything but a text or null is noted, and only a reader that asks for it fails.
class TextMembers {
public:
    // Words the refusal of an answer that is not an object, given its JSON type's name.
    using NotAnObject = std::function<std::string(const char* typeName)>;

    // Throws ParseError when the bytes are not JSON, nest too deep, or are not an object (worded by
    // `notAnObject`).
    TextMembers(const JsonBytes& bytes, std::initializer_list<const char*> keys,
                const NotAnObject& notAnObject);

    // The text under `key` (one given to the constructor): nothing when absent or null. Throws
    // ParseError when it held another type.
    std::optional<QString> text(const char* key) const;

private:
    void readOnDemand(const JsonBytes& bytes, const NotAnObject& notAnObject);
    // The same rules over a tree, for the rare answer beyond the on-demand parser.
    void readTree(const JsonBytes& bytes, const NotAnObject& notAnObject);

    struct Member {
        std::string key;
        std::optional<QString> value;
        std::optional<std::string> type; // the JSON type it held instead of a text
    };
    std::vector<Member> m_members;
};
