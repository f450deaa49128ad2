#pragma once

#include "app/core/api/http_body.h"

#include <QByteArray>

class QIODevice;

// An accepted answer is data: its JSON is handed to the caller's reader as bytes, which refuses a
// body that does not parse (ParseError). A refused answer is only shown in a diagnostic line: its
// JSON is checked here, and a body that does not parse, or nests too deep to be handled safely
// (BoundedJson), travels as text.
enum class BodyParsing { strict, lenient };

bool isJsonContentType(const QByteArray& contentType);

HttpBody decodeBody(const QByteArray& contentType, QIODevice& source, BodyParsing parsing);
