#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Reads the JSON of an accepted answer while it is parsed (nlohmann's SAX interface), instead of the
// client decoding it into one tree: a caller that converts a long answer's rows as they come never
// holds them all as JSON at once. What it throws fails the call as it is.
using JsonBodyReader = nlohmann::json_sax<nlohmann::json>;

// A response body decoded by its content type.
struct HttpBody {
    // Json: decoded into `json`, or, when the caller gave a reader, handed to that reader (and `json`
    // stays null).
    enum class Kind { None, Json, Text };

    Kind kind = Kind::None;
    nlohmann::json json;
    QString text;

    // JSON dumped compactly (UTF-8, not ASCII-escaped), the text as it came, or "" for no body.
    QString toString() const;
};

struct HttpResponse {
    int statusCode = 0;
    HttpBody body;
};
