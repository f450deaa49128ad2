#include "app/core/api/result_envelope.h"

#include "app/core/api/app_exception.h"
#include "app/core/model/json_fields.h"
#include "app/core/model/parse_error.h"

#include <string>

namespace {
const char* jsonTypeName(const nlohmann::json& value) {
    return value.type_name();
}
} // namespace

const nlohmann::json& envelopeObject(const HttpBody& body) {
    if (body.kind != HttpBody::Kind::Json) {
        throw ParseError(body.kind == HttpBody::Kind::None ? "the response has no body"
                                                           : "the response body is not JSON");
    }
    if (!body.json.is_object()) {
        throw ParseError(std::string("the response body is a JSON ") + jsonTypeName(body.json) +
                         ", not an object");
    }
    return body.json;
}

void checkResultEnvelope(const HttpBody& body, const QString& refusalMessage,
                         std::optional<std::pair<QString, QString>> specialCode) {
    const nlohmann::json& object = envelopeObject(body);
    const std::optional<QString> resultCd = JsonFields::optionalText(object, "resultCd");
    if (specialCode && resultCd == specialCode->first) {
        throw AppException(specialCode->second);
    }
    if (resultCd == QStringLiteral("0000")) {
        return;
    }
    // Read only for a refusal: a successful answer may carry anything there.
    const std::optional<QString> resultMsg = JsonFields::optionalText(object, "resultMsg");
    throw AppException(resultMsg.value_or(refusalMessage));
}
