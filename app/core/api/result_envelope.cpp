#include "app/core/api/result_envelope.h"

#include "app/core/api/app_exception.h"
#include "app/core/model/parse_error.h"
#include "app/core/model/text_members.h"

#include <string>

const JsonBytes& jsonAnswer(const HttpBody& body) {
    if (body.kind != HttpBody::Kind::Json) {
        throw ParseError(body.kind == HttpBody::Kind::None ? "the response has no body"
                                                           : "the response body is not JSON");
    }
    return body.json;
}

std::string notAnObjectBody(const char* typeName) {
    return std::string("the response body is a JSON ") + typeName + ", not an object";
}

void checkResultEnvelope(const HttpBody& body, const QString& refusalMessage,
                         std::optional<std::pair<QString, QString>> specialCode) {
    const TextMembers envelope(jsonAnswer(body), {"resultCd", "resultMsg"}, notAnObjectBody);
    const std::optional<QString> resultCd = envelope.text("resultCd");
    if (specialCode && resultCd == specialCode->first) {
        throw AppException(specialCode->second);
    }
    if (resultCd == QStringLiteral("0000")) {
        return;
    }
    // Read only for a refusal: a successful answer may carry anything there.
    const std::optional<QString> resultMsg = envelope.text("resultMsg");
    throw AppException(resultMsg.value_or(refusalMessage));
}
