#include "app/core/rules/coupon_status.h"

#include "app/core/model/coupon_info.h"
#include "app/core/model/iso_date_time.h"
#include "app/core/rules/korea_time.h"

#include <QTimeZone>

namespace {
const QString labelLapsed = QStringLiteral("기한만료");
const QString labelUsable = QStringLiteral("사용가능");
const QString labelUsed = QStringLiteral("사용완료");
const QString labelIssueCancelled = QStringLiteral("발급취소");
} // namespace

QString couponStatusLabel(const CouponInfo& coupon, const QDateTime& koreaNow) {
    if (coupon.confDtime == couponLapsedMarker) {
        return labelLapsed;
    }
    if (coupon.cpnStat == QLatin1String("IF")) {
        return isCouponExpired(coupon.avalTermEndDt, koreaNow) ? labelLapsed : labelUsable;
    }
    if (coupon.cpnStat == QLatin1String("UF")) {
        return labelUsed;
    }
    if (coupon.cpnStat == QLatin1String("IC")) {
        return labelIssueCancelled;
    }
    return coupon.cpnStat;
}

QString couponUsedDate(const CouponInfo& coupon) {
    if (coupon.confDtime.isEmpty() || coupon.confDtime == couponLapsedMarker) {
        return QStringLiteral("-");
    }
    return coupon.confDtime;
}

bool isCouponExpired(const QString& avalTermEndDt, const QDateTime& koreaNow) {
    const auto written = parseIsoDateTime(avalTermEndDt);
    if (!written) {
        return false;
    }
    return koreaNow > koreaInstant(*written);
}

std::optional<QDateTime> nextCouponLabelChange(const QList<CouponInfo>& coupons, const QDateTime& koreaNow) {
    std::optional<QDateTime> next;
    for (const CouponInfo& coupon : coupons) {
        if (coupon.cpnStat != QLatin1String("IF") || coupon.confDtime == couponLapsedMarker) {
            continue;
        }
        const auto written = parseIsoDateTime(coupon.avalTermEndDt);
        if (!written) {
            continue;
        }
        const QDateTime end = koreaInstant(*written);
        const QDateTime lapses = QDateTime::fromSecsSinceEpoch(end.toSecsSinceEpoch() + 1, end.timeZone());
        if (lapses > koreaNow && (!next || lapses < *next)) {
            next = lapses;
        }
    }
    return next;
}

CouponRowAction couponRowAction(const QString& statusLabel) {
    if (statusLabel == labelUsable) {
        return CouponRowAction::use;
    }
    if (statusLabel == labelUsed) {
        return CouponRowAction::cancelUse;
    }
    return CouponRowAction::none;
}
