#include "app/core/model/version_info.h"

#include "app/core/model/json_fields.h"
#include "app/core/model/parse_error.h"

#include <string>

namespace {

QString textOrEmpty(const nlohmann::json& object, const char* key) {
    return JsonFields::optionalText(object, key).value_or(QString());
}

} // namespace

VersionInfo VersionInfo::fromJson(const nlohmann::json& object) {
    if (!object.is_object()) {
        throw ParseError(std::string("the version answer is a JSON ") + object.type_name() +
                         ", not an object");
    }
    VersionInfo info;
    info.latestVer = textOrEmpty(object, "latestVer");
    info.downloadUrl = textOrEmpty(object, "downloadUrl");
    info.resultCd = textOrEmpty(object, "resultCd");
    info.resultMsg = textOrEmpty(object, "resultMsg");
    textOrEmpty(object, "agentNm");
    return info;
}
