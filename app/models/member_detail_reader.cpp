#include "app/models/member_detail_reader.h"

MemberDetailReader::MemberDetailReader() {
    readRowsOf(
        "stampLists", [this](const Json& row) { m_stamps.append(StampInfo::fromJson(row)); },
        [this] { m_stamps.clear(); });
    readRowsOf(
        "couponLists", [this](const Json& row) { m_coupons.append(CouponInfo::fromJson(row)); },
        [this] { m_coupons.clear(); });
}

MemberDetail MemberDetailReader::finish() {
    // The lists left in the rest hold no object rows: fromJson finds them empty, or faults on what
    // is left in them. Nothing read at all reads as null, which is no detail answer either.
    MemberDetail detail = MemberDetail::fromJson(complete() ? rest() : Json());
    detail.stampLists = std::move(m_stamps);
    detail.couponLists = std::move(m_coupons);
    return detail;
}
