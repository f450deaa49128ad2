#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct CouponInfo;

// What a coupon row shows and offers. `koreaNow` is krNow() at the time the rows are made.

// The server writes this into "conF_DTIME" for a coupon that lapsed.
inline const QString couponLapsedMarker = QStringLiteral("기한 만료");

// "기한만료", "사용가능", "사용완료", "발급취소", or the status code itself.
QString couponStatusLabel(const CouponInfo& coupon, const QDateTime& koreaNow);

// The redemption time, or "-" when there is none or the coupon lapsed.
QString couponUsedDate(const CouponInfo& coupon);

// Whether a usable coupon's end of validity has passed: `koreaNow` strictly later than the written
// date-time (a date alone means its first second). A text that does not parse never expires.
bool isCouponExpired(const QString& avalTermEndDt, const QDateTime& koreaNow);

// The first instant after `koreaNow` at which any of `coupons` shows another label: the first whole
// second past the end of a usable coupon's validity (krNow() is whole seconds, and lapsing means
// strictly later). Nothing when no label will change by itself.
std::optional<QDateTime> nextCouponLabelChange(const QList<CouponInfo>& coupons, const QDateTime& koreaNow);

enum class CouponRowAction { none, use, cancelUse };

// A usable coupon can be redeemed, a used one's redemption cancelled; other rows offer nothing.
CouponRowAction couponRowAction(const QString& statusLabel);
