#include "app/core/model/member_info.h"

#include "app/core/model/json_fields.h"

MemberInfo MemberInfo::fromJson(const nlohmann::json& json) {
    JsonFields::requireObject(json, "a member row");
    return MemberInfo{
        .cell = JsonFields::text(json, "cell"),
        .mbrSn = JsonFields::text(json, "mbrSn"),
    };
}

QList<MemberInfo> memberInfosFromJson(const nlohmann::json& body) {
    JsonFields::requireObject(body, "the search answer");
    QList<MemberInfo> members;
    if (const nlohmann::json* rows = JsonFields::rows(body, "memberInfos")) {
        members.reserve(static_cast<qsizetype>(rows->size()));
        for (const auto& row : *rows) {
            members.append(MemberInfo::fromJson(row));
        }
    }
    return members;
}
