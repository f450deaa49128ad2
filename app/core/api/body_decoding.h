#pragma once

#include "app/core/api/http_body.h"

#include <QByteArray>

class QIODevice;

// A JSON-typed body that does not parse, or nests too deep to be handled safely (BoundedJson), is an
// answer of the wrong shape when it was accepted (ParseError); in a refused answer it is only shown
// in a diagnostic line, so it travels as text.
// Only an accepted answer goes to the caller's reader: a refused one is never read as data.
enum class BodyParsing { strict, lenient };

bool isJsonContentType(const QByteArray& contentType);

HttpBody decodeBody(const QByteArray& contentType, QIODevice& source, BodyParsing parsing,
                    JsonBodyReader* reader);
