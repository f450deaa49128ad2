#include "app/core/model/version_info.h"

#include "app/core/model/json_fields.h"
#include "app/core/model/parse_error.h"
#include "app/core/model/text_members.h"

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

VersionInfo VersionInfo::read(const JsonBytes& bytes,
                              const std::function<std::string(const char*)>& notAnObject) {
    const TextMembers members(bytes, {"latestVer", "downloadUrl", "resultCd", "resultMsg", "agentNm"},
                              notAnObject);
    // In fromJson's order, so the same fault is named.
    VersionInfo info;
    info.latestVer = members.text("latestVer").value_or(QString());
    info.downloadUrl = members.text("downloadUrl").value_or(QString());
    info.resultCd = members.text("resultCd").value_or(QString());
    info.resultMsg = members.text("resultMsg").value_or(QString());
    members.text("agentNm");
    return info;
}
