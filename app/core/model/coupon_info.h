#pragma once

#include <QString>
#include <QTypeInfo>

#include <nlohmann/json.hpp>

// One coupon of a member. An immutable value: replaced whole, never modified.
// The other keys of a coupon row are read but not kept; "dscnT_AMT", "dday" and "cpN_TRADE_CNT" must
// still be numbers.
struct CouponInfo {
    QString cpnNo;         // the coupon number, sent as "barcode_no" to redeem it
    QString avalTermEndDt; // end of validity, as written by the server
    QString cpnStat;       // "IF" issued, "UF" used, "IC" issue cancelled, or another code
    QString cpnNm;         // the coupon's name
    QString ifCpnMemo;     // memo written at issue
    QString icCpnMemo;     // memo written when the issue was cancelled
    QString confNo;        // the redemption's confirmation number
    QString confDtime;     // when it was redeemed, or the server's lapse marker "기한 만료"

    // Throws ParseError when `json` is not an object or a number key holds anything but a number.
    static CouponInfo fromJson(const nlohmann::json& json);

    bool operator==(const CouponInfo&) const = default;
};
// Texts and numbers only: a list of them grows by moving its memory, not each row.
Q_DECLARE_TYPEINFO(CouponInfo, Q_RELOCATABLE_TYPE);
