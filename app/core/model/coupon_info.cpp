#include "app/core/model/coupon_info.h"

#include "app/core/model/json_fields.h"

CouponInfo CouponInfo::fromJson(const nlohmann::json& json) {
    using namespace JsonFields;
    requireObject(json, "a coupon row");
    // Only the number keys that are not kept can fault, and only by their type: their range is the
    // server's. Text never faults, so the texts that are not kept need no reading at all.
    CouponInfo coupon;
    coupon.cpnNo = text(json, "cpN_NO");
    coupon.avalTermEndDt = text(json, "avaL_TERM_END_DT");
    coupon.cpnStat = text(json, "cpN_STAT");
    coupon.cpnNm = text(json, "cpN_NM");
    requireNumber(json, "dscnT_AMT");
    requireNumber(json, "dday");
    requireNumber(json, "cpN_TRADE_CNT");
    coupon.ifCpnMemo = text(json, "iF_CPN_MEMO");
    coupon.icCpnMemo = text(json, "iC_CPN_MEMO");
    coupon.confNo = text(json, "conF_NO");
    coupon.confDtime = text(json, "conF_DTIME");
    return coupon;
}
