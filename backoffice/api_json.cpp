#include "backoffice/api_json.h"

#include "backoffice/korea_time.h"
#include "backoffice/stamp_ledger.h"

#include <QJsonArray>

namespace {

const QString lapsedMarker = QStringLiteral("기한 만료");

QString yesNo(bool value) {
    return value ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

namespace ApiJson {

QJsonObject envelope(ResultCode code) {
    return QJsonObject{{"resultCd", resultCodeText(code)}, {"resultMsg", resultMessage(code)}};
}

QJsonObject memberRow(const MemberRow& member) {
    return QJsonObject{{"cell", member.hp}, {"mbrSn", QString::number(member.mbrSn)}};
}

QJsonObject stampRow(const StampGrantRow& grant) {
    return QJsonObject{
        {"idx", grant.idx},
        {"stP_CONF_NO", grant.stpConfNo},
        {"mbR_SN", QString::number(grant.mbrSn)},
        {"orD_NO", grant.ordNo},
        {"reQ_STP", grant.reqStp},
        {"cncL_YN", grant.cnclYn},
        {"memo", grant.memo},
        {"reG_DTIME", grant.regDtime},
        {"reG_ID", grant.regId},
        {"moD_DTIME", grant.modDtime},
        {"moD_ID", grant.modId},
    };
}

QJsonObject couponRow(const CouponRow& coupon, const QDateTime& now) {
    const bool isUsed = coupon.cpnStat == QLatin1String("UF");
    const bool isIssued = coupon.cpnStat == QLatin1String("IF");
    QString confDtime;
    if (isUsed)
        confDtime = coupon.confDtime;
    else if (isIssued && KoreaTime::hasLapsed(coupon.avalEndDt, now))
        confDtime = lapsedMarker;
    return QJsonObject{
        {"cpN_NO", coupon.cpnNo},
        {"avaL_TERM_STRT_DT", KoreaTime::dateText(coupon.avalStrtDt)},
        {"avaL_TERM_END_DT", KoreaTime::dateText(coupon.avalEndDt)},
        {"cpN_STAT", coupon.cpnStat},
        {"reG_DTIME", coupon.regDtime},
        {"moD_DTIME", coupon.modDtime},
        {"traC_NO", coupon.tracNo},
        {"cpN_USE_YN", yesNo(isUsed)},
        {"cpN_CNCL_YN", yesNo(coupon.cpnStat == QLatin1String("IC"))},
        {"cpN_BASE_SN", coupon.cpnBaseSn},
        {"cpN_NM", coupon.cpnNm},
        {"guiD_TXT", coupon.guidTxt},
        {"cpN_TP", coupon.cpnTp},
        {"dscnT_SCT", coupon.dscntSct},
        {"dscnT_AMT", coupon.dscntAmt},
        {"dday", KoreaTime::date(now).daysTo(coupon.avalEndDt)},
        {"cpN_TRADE_CNT", coupon.tradeCnt},
        {"iF_CPN_REG_ID", coupon.ifRegId},
        {"iF_CPN_MEMO", coupon.ifMemo},
        {"iC_CPN_REG_ID", coupon.icRegId},
        {"iC_CPN_MEMO", coupon.icMemo},
        {"conF_NO", coupon.confNo},
        {"conF_DTIME", confDtime},
    };
}

QJsonObject memberDetail(const MemberDetail& detail, const QDateTime& now) {
    QJsonArray stamps;
    for (const StampGrantRow& grant : detail.stamps)
        stamps.append(stampRow(grant));
    QJsonArray coupons;
    for (const CouponRow& coupon : detail.coupons)
        coupons.append(couponRow(coupon, now));
    QJsonObject body = envelope(ResultCode::Ok);
    body.insert("mbrSn", QString::number(detail.member.mbrSn));
    body.insert("cell", detail.member.hp);
    body.insert("memo", detail.member.memo);
    body.insert("stampCount", detail.stampCount);
    body.insert("couponCount", detail.couponCount);
    body.insert("stampLists", stamps);
    body.insert("couponLists", coupons);
    return body;
}

} // namespace ApiJson
