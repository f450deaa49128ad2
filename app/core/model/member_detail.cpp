#include "app/core/model/member_detail.h"

#include "app/core/model/json_fields.h"

MemberDetail MemberDetail::fromJson(const nlohmann::json& json) {
    using namespace JsonFields;
    requireObject(json, "the detail answer");
    MemberDetail detail;
    detail.stampCount = integer(json, "stampCount");
    detail.couponCount = integer(json, "couponCount");
    if (const nlohmann::json* stamps = rows(json, "stampLists")) {
        detail.stampLists.reserve(static_cast<qsizetype>(stamps->size()));
        for (const auto& row : *stamps) {
            detail.stampLists.append(StampInfo::fromJson(row));
        }
    }
    if (const nlohmann::json* coupons = rows(json, "couponLists")) {
        detail.couponLists.reserve(static_cast<qsizetype>(coupons->size()));
        for (const auto& row : *coupons) {
            detail.couponLists.append(CouponInfo::fromJson(row));
        }
    }
    return detail;
}
