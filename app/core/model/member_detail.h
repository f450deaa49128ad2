#pragma once

#include "app/core/model/coupon_info.h"
#include "app/core/model/stamp_info.h"

#include <QList>

#include <nlohmann/json.hpp>

// The detail answer of one member. An immutable value: replaced whole, never modified; the lists are
// implicitly shared, so handing the detail on copies no rows. "memo" is read but not kept.
struct MemberDetail {
    int stampCount = 0;  // usable stamps, as the server reports them
    int couponCount = 0; // usable coupons, as the server reports them
    QList<StampInfo> stampLists;
    QList<CouponInfo> couponLists;

    // Throws ParseError when `json` is not an object, a count is not a number, or a list is not an
    // array of objects or holds a row at fault.
    static MemberDetail fromJson(const nlohmann::json& json);

    bool operator==(const MemberDetail&) const = default;
};
