/*
 * Builds the JSON answers in two ways. Short answers are QJsonObject values that a handler can
 * still extend, while the member detail is written in order through one JsonText into bytes. Its
 * row helpers each write one complete object into the array that memberDetail has opened.
 */
#include "backoffice/api_json.h"

#include "backoffice/json_text.h"
#include "backoffice/korea_time.h"
#include "backoffice/stamp_ledger.h"

namespace {

// Stands where a date and time would otherwise be, so a reader of "conF_DTIME" cannot assume it
// parses as one.
const QString lapsedMarker = QStringLiteral("기한 만료");

QString yesNo(bool value) {
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

void stampRow(JsonText& json, const StampGrantRow& grant) {
    json.beginObject();
    json.integer("idx", grant.idx);
    json.text("stP_CONF_NO", grant.stpConfNo);
    // The member number goes out as text, as it does in memberRow and at the top of memberDetail.
    json.text("mbR_SN", QString::number(grant.mbrSn));
    json.text("orD_NO", grant.ordNo);
    json.integer("reQ_STP", grant.reqStp);
    json.text("cncL_YN", grant.cnclYn);
    json.text("memo", grant.memo);
    json.text("reG_DTIME", grant.regDtime);
    json.text("reG_ID", grant.regId);
    json.text("moD_DTIME", grant.modDtime);
    json.text("moD_ID", grant.modId);
    json.endObject();
}

void couponRow(JsonText& json, const CouponRow& coupon, const QDateTime& now) {
    // The status decides three fields: "UF" gives a use flag of Y and the use time, "IF" can give
    // only the lapsed marker, and "IC" sets the cancel flag.
    const bool isUsed = coupon.cpnStat == QLatin1String("UF");
    const bool isIssued = coupon.cpnStat == QLatin1String("IF");
    QString confDtime;
    if (isUsed)
        confDtime = coupon.confDtime;
    else if (isIssued && KoreaTime::hasLapsed(coupon.avalEndDt, now))
        confDtime = lapsedMarker;
    json.beginObject();
    json.text("cpN_NO", coupon.cpnNo);
    json.text("avaL_TERM_STRT_DT", KoreaTime::dateText(coupon.avalStrtDt));
    json.text("avaL_TERM_END_DT", KoreaTime::dateText(coupon.avalEndDt));
    json.text("cpN_STAT", coupon.cpnStat);
    json.text("reG_DTIME", coupon.regDtime);
    json.text("moD_DTIME", coupon.modDtime);
    json.text("traC_NO", coupon.tracNo);
    json.text("cpN_USE_YN", yesNo(isUsed));
    json.text("cpN_CNCL_YN", yesNo(coupon.cpnStat == QLatin1String("IC")));
    json.text("cpN_BASE_SN", coupon.cpnBaseSn);
    json.text("cpN_NM", coupon.cpnNm);
    json.text("guiD_TXT", coupon.guidTxt);
    json.text("cpN_TP", coupon.cpnTp);
    json.text("dscnT_SCT", coupon.dscntSct);
    json.integer("dscnT_AMT", coupon.dscntAmt);
    // Counts days from the Korean date of now to the last valid day: 10 March to 15 March gives 5,
    // the last day itself 0, and a day later -1.
    json.integer("dday", KoreaTime::date(now).daysTo(coupon.avalEndDt));
    json.integer("cpN_TRADE_CNT", coupon.tradeCnt);
    json.text("iF_CPN_REG_ID", coupon.ifRegId);
    json.text("iF_CPN_MEMO", coupon.ifMemo);
    json.text("iC_CPN_REG_ID", coupon.icRegId);
    json.text("iC_CPN_MEMO", coupon.icMemo);
    json.text("conF_NO", coupon.confNo);
    json.text("conF_DTIME", confDtime);
    json.endObject();
}

} // namespace

namespace ApiJson {

QJsonObject envelope(ResultCode code) {
    return QJsonObject{{"resultCd", resultCodeText(code)}, {"resultMsg", resultMessage(code)}};
}

QJsonObject memberRow(const MemberRow& member) {
    return QJsonObject{{"cell", member.hp}, {"mbrSn", QString::number(member.mbrSn)}};
}

QByteArray memberDetail(const MemberDetail& detail, const QDateTime& now) {
    // With 100 stamps and 10 coupons the reserve is 1024 + 400 * 120 = 49024 bytes; a coupon
    // counts twice because its row has about twice the keys.
    JsonText json;
    // About 400 bytes a row: one allocation up front instead of many on the way.
    json.reserve(1024 + 400 * (detail.stamps.size() + 2 * detail.coupons.size()));
    json.beginObject();
    // These two keys repeat what envelope writes, so a change to one must be made in the other.
    json.text("resultCd", resultCodeText(ResultCode::Ok));
    json.text("resultMsg", resultMessage(ResultCode::Ok));
    json.text("mbrSn", QString::number(detail.member.mbrSn));
    json.text("cell", detail.member.hp);
    json.text("memo", detail.member.memo);
    json.integer("stampCount", detail.stampCount);
    json.integer("couponCount", detail.couponCount);
    json.beginArray("stampLists");
    for (const StampGrantRow& grant : detail.stamps)
        stampRow(json, grant);
    json.endArray();
    json.beginArray("couponLists");
    for (const CouponRow& coupon : detail.coupons)
        couponRow(json, coupon, now);
    json.endArray();
    json.endObject();
    return json.take();
}

} // namespace ApiJson
