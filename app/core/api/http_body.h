#pragma once

#include "app/core/model/json_bytes.h"

#include <QString>

// A response body sorted by its content type.
struct HttpBody {
    // Json: a JSON-typed, non-empty body, kept as its bytes in `json` for the caller's answer reader
    // (app/core/model/member_answers.h, text_members.h), which parses them where they lie. A refused
    // answer counts as Json only when its bytes are valid JSON; otherwise it is Text.
    enum class Kind { None, Json, Text };

    Kind kind = Kind::None;
    JsonBytes json;
    QString text;

    // JSON dumped compactly (UTF-8, not ASCII-escaped), the text as it came, or "" for no body.
    QString toString() const;
};

struct HttpResponse {
    int statusCode = 0;
    HttpBody body;
};
