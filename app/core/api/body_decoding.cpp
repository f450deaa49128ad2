#include "app/core/api/body_decoding.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"

#include <QIODevice>

#include <string_view>

namespace {

std::string_view viewOf(const JsonBytes& bytes) {
    return std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

bool isJsonContentType(const QByteArray& contentType) {
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json" || mediaType == "text/json" || mediaType.endsWith("+json");
}

HttpBody decodeBody(const QByteArray& contentType, QIODevice& source, BodyParsing parsing) {
    HttpBody body;
    if (!isJsonContentType(contentType)) {
        body.kind = HttpBody::Kind::Text;
        body.text = QString::fromUtf8(source.readAll());
        return body;
    }
    if (source.bytesAvailable() == 0) {
        return body;
    }
    // The reply's pieces, gathered once into the buffer the reader parses in place.
    body.json = JsonBytes::readAll(source);
    body.kind = HttpBody::Kind::Json;
    if (parsing == BodyParsing::lenient) {
        try {
            BoundedJson::parse(viewOf(body.json));
        } catch (const ParseError&) {
            body.kind = HttpBody::Kind::Text;
            body.text = QString::fromUtf8(body.json.data(), body.json.size());
            body.json = JsonBytes();
        }
    }
    return body;
}

// The dump recurses once per level; a JSON body that reaches it is never deeper than
// BoundedJson::maxDepth (the parse refuses deeper ones, which then read as they came).
QString HttpBody::toString() const {
    switch (kind) {
    case Kind::Json:
        try {
            return QString::fromStdString(
                BoundedJson::parse(viewOf(json))
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        } catch (const ParseError&) {
            return QString::fromUtf8(json.data(), json.size());
        }
    case Kind::Text:
        return text;
    case Kind::None:
        break;
    }
    return {};
}
