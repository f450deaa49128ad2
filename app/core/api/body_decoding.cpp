#include "app/core/api/body_decoding.h"

#include "app/core/api/reply_body_stream.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"

#include <QIODevice>

#include <istream>
#include <string>
#include <string_view>

bool isJsonContentType(const QByteArray& contentType) {
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType == "application/json" || mediaType == "text/json" || mediaType.endsWith("+json");
}

HttpBody decodeBody(const QByteArray& contentType, QIODevice& source, BodyParsing parsing,
                    JsonBodyReader* reader) {
    HttpBody body;
    if (!isJsonContentType(contentType)) {
        body.kind = HttpBody::Kind::Text;
        body.text = QString::fromUtf8(source.readAll());
        return body;
    }
    if (source.bytesAvailable() == 0) {
        return body;
    }
    if (parsing == BodyParsing::lenient) {
        const QByteArray bytes = source.readAll();
        try {
            body.json = BoundedJson::parse(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            body.kind = HttpBody::Kind::Json;
        } catch (const ParseError&) {
            body.kind = HttpBody::Kind::Text;
            body.text = QString::fromUtf8(bytes);
        }
        return body;
    }
    ReplyBodyStream pieces(source);
    std::istream input(&pieces);
    try {
        if (reader) {
            // Whatever the reader, it never sees a level past the bound.
            BoundedJson::DepthGuard bounded(*reader);
            if (!nlohmann::json::sax_parse(input, &bounded)) {
                throw ParseError("the reader stopped before the end of the response body");
            }
        } else {
            body.json = BoundedJson::parse(input);
        }
    } catch (const nlohmann::json::exception& error) {
        throw ParseError(std::string("the response body is not valid JSON: ") + error.what());
    }
    body.kind = HttpBody::Kind::Json;
    return body;
}

// The dump recurses once per level; the client's JSON is never deeper than BoundedJson::maxDepth.
QString HttpBody::toString() const {
    switch (kind) {
    case Kind::Json:
        return QString::fromStdString(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    case Kind::Text:
        return text;
    case Kind::None:
        break;
    }
    return {};
}
