/*
 * Keeps the rules for members, stamp grants and coupons over BackofficeStore. Writes run inside
 * transact(), where a refusal reports failure to the store's transaction. Stamps turn into coupons
 * through convertStamps(), which raises usedStp on the grants and records in source rows how many
 * stamps each grant gave; cancelGrant() follows those rows back to undo it. The caller supplies
 * the time and the acting staff member, whose shop decides what may be granted, used or cancelled.
 */
#include "backoffice/stamp_ledger.h"

#include "backoffice/backoffice_store.h"
#include "backoffice/korea_time.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Values of cpnStat. A coupon starts as issued, goes to used and can come back, or goes from
// issued to issueCancelled, which no operation here leaves again.
const QString issued = QStringLiteral("IF");
const QString used = QStringLiteral("UF");
const QString issueCancelled = QStringLiteral("IC");

// Prefix, date and zero-padded number: 42 at width 6 ends in "000042". The width is a minimum, so
// a longer number is written in full and stays distinct.
QString serial(const QString& prefix, const QDateTime& now, qint64 number, int width = 6) {
    return prefix + KoreaTime::compactDateText(now) +
           QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

LedgerOutcome refusal(ResultCode code) {
    return LedgerOutcome::refusal(code);
}

} // namespace

StampLedger::StampLedger(BackofficeStore& store, LedgerSettings settings)
    : m_store(store)
    , m_settings(settings) {}

// "01" and nine more digits, 11 characters in all; hyphens or spaces make the number invalid.
// [0-9] keeps out the digits of other scripts.
bool StampLedger::isValidPhoneNumber(const QString& hp) {
    // Anchored at both ends: "$" alone would also match before a final line end.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("01[0-9]{9}")));
    return pattern.match(hp).hasMatch();
}

// Runs work in one store transaction and hands its outcome to the caller. Only Ok makes the
// callback return true, so any refusal, even one after a write, counts as a failed transaction.
LedgerOutcome StampLedger::transact(const std::function<LedgerOutcome()>& work) {
    LedgerOutcome outcome;
    m_store.transaction([&] {
        outcome = work();
        return outcome.code == ResultCode::Ok;
    });
    return outcome;
}

QList<MemberRow> StampLedger::searchMembers(const QString& lastFour) const {
    return m_store.membersByLastDigits(lastFour);
}

// Looks up by serial number when mbrSn is numeric and by phone number only when mbrSn is empty.
// Text that is neither, such as "abc", finds nobody, even with a valid hp.
std::optional<MemberDetail> StampLedger::memberDetail(const QString& hp, const QString& mbrSn,
                                                      const QDateTime& now) const {
    bool ok = false;
    const qint64 serialNumber = mbrSn.toLongLong(&ok);
    std::optional<MemberRow> member;
    if (ok)
        member = m_store.memberBySn(serialNumber);
    else if (mbrSn.isEmpty())
        member = m_store.memberByHp(hp);
    // When both are given they must belong to the same member; a serial number with someone else's
    // phone number finds nothing.
    if (!member || (!hp.isEmpty() && member->hp != hp))
        return std::nullopt;
    return MemberDetail{
        .member = *member,
        .stampCount = m_store.usableStamps(member->mbrSn),
        .couponCount = m_store.usableCoupons(member->mbrSn, KoreaTime::firstUsableEndDate(now)),
        .stamps = m_store.grantsOfMember(member->mbrSn),
        .coupons = m_store.couponsOfMember(member->mbrSn),
    };
}

LedgerOutcome StampLedger::addTempMember(const QString& hp, const QString& joinType, const Actor& actor,
                                         const QDateTime& now) {
    if (!isValidPhoneNumber(hp))
        return refusal(ResultCode::InvalidPhoneNumber);
    return transact([&] {
        // Looked up inside the transaction, so that the check and the insert belong together.
        if (m_store.memberByHp(hp))
            return refusal(ResultCode::AlreadyRegistered);
        const qint64 mbrSn = m_store.insertMember(MemberRow{
            .mbrSn = 0,
            .hp = hp,
            .joinType = joinType.isEmpty() ? QStringLiteral("PC") : joinType,
            .memo = QStringLiteral("임시회원"),
            .regDtime = KoreaTime::dateTimeText(now),
            .regId = actor.userId,
        });
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = {},
                             .mbrSn = mbrSn,
                             .issuedCoupons = 0,
                             .issuedCouponNos = {}};
    });
}

// Records a grant and at once turns the member's full sets of stamps into coupons. The checks that
// need no store come first; one order number can carry only one grant, so a repeated request is
// refused and does not add stamps twice.
LedgerOutcome StampLedger::grantStamps(const StampGrantRequest& request, const Actor& actor,
                                       const QDateTime& now) {
    if (request.brandId != brandId)
        return refusal(ResultCode::InvalidBrand);
    if (request.branchId != actor.shopCd)
        return refusal(ResultCode::ShopMismatch);
    if (request.count < 1 || request.count > maximumStampsPerGrant)
        return refusal(ResultCode::InvalidStampCount);
    return transact([&] {
        const auto member = m_store.memberByHp(request.hp);
        if (!member)
            return refusal(ResultCode::MemberNotFound);
        if (m_store.grantByOrderNo(request.orderNo))
            return refusal(ResultCode::DuplicateOrderNo);

        StampGrantRow grant{
            .idx = 0,
            .stpConfNo = {},
            .mbrSn = member->mbrSn,
            .ordNo = request.orderNo,
            .shopCd = actor.shopCd,
            .reqStp = request.count,
            .usedStp = 0,
            .cnclYn = QStringLiteral("N"),
            .memo = request.memo,
            .regDtime = KoreaTime::dateTimeText(now),
            .regId = actor.userId,
            .modDtime = {},
            .modId = {},
        };
        // The confirmation number is built from the row's idx, which exists only after the insert,
        // hence insert, number, update. All of it has to be stored before convertStamps, which
        // reads grants from the store.
        grant.idx = m_store.insertGrant(grant);
        grant.stpConfNo = serial(QStringLiteral("ST"), now, grant.idx);
        m_store.updateGrant(grant);
        // This raises usedStp on the stored row, so the local grant is out of date from here on;
        // only its confirmation number is used below.
        const QStringList coupons = convertStamps(member->mbrSn, request.orderNo, actor, now);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = grant.stpConfNo,
                             .mbrSn = member->mbrSn,
                             .issuedCoupons = int(coupons.size()),
                             .issuedCouponNos = coupons};
    });
}

// Takes back a whole grant, together with the unused coupons made from its stamps. The order
// number wins when both identifiers are given; cancelCouponUse prefers the confirmation number
// instead.
LedgerOutcome StampLedger::cancelGrant(const QString& orderNo, const QString& stpConfNo, const Actor& actor,
                                       const QDateTime& now) {
    return transact([&] {
        auto grant = !orderNo.isEmpty()     ? m_store.grantByOrderNo(orderNo)
                     : !stpConfNo.isEmpty() ? m_store.grantByConfNo(stpConfNo)
                                            : std::nullopt;
        if (!grant)
            return refusal(ResultCode::StampGrantNotFound);
        if (grant->cnclYn != QLatin1String("N"))
            return refusal(ResultCode::StampAlreadyCancelled);
        if (grant->shopCd != actor.shopCd)
            return refusal(ResultCode::StampGrantFromOtherShop);

        // Every coupon is checked before the first one is cancelled, because one grant can feed
        // several: at 10 stamps per coupon, a grant of 25 makes two. A coupon cancelled through
        // cancelCouponIssue keeps its source rows, so it is met here and blocks the cancellation.
        QList<CouponRow> spentOn;
        for (const CouponSourceRow& source : m_store.sourcesOfGrant(grant->idx)) {
            const auto coupon = m_store.coupon(source.cpnSn);
            if (!coupon)
                continue;
            if (coupon->cpnStat != issued || KoreaTime::hasLapsed(coupon->avalEndDt, now))
                return refusal(ResultCode::StampsSpentOnCoupon);
            spentOn.append(*coupon);
        }
        for (const CouponRow& coupon : spentOn)
            cancelIssue(coupon, QStringLiteral("스탬프 적립 취소로 발급 취소"), actor, now, true);

        // Read again because cancelIssue has lowered usedStp in the stored row; saving the earlier
        // copy would put the old count back.
        grant = m_store.grant(grant->idx);
        grant->cnclYn = QStringLiteral("Y");
        grant->modDtime = KoreaTime::dateTimeText(now);
        grant->modId = actor.userId;
        // Saved before convertStamps, which works from the stored grants and must find this one
        // marked as cancelled.
        m_store.updateGrant(*grant);
        // The other grants' stamps that went back may make a coupon again.
        const QStringList coupons = convertStamps(grant->mbrSn, grant->ordNo, actor, now);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = grant->stpConfNo,
                             .mbrSn = grant->mbrSn,
                             .issuedCoupons = int(coupons.size()),
                             .issuedCouponNos = coupons};
    });
}

// Redeems a coupon for one order. The status is tested step by step so that the answer can tell a
// used coupon from a cancelled or an expired one.
LedgerOutcome StampLedger::useCoupon(const CouponUseRequest& request, const Actor& actor,
                                     const QDateTime& now) {
    if (request.brandId != brandId)
        return refusal(ResultCode::InvalidBrand);
    if (request.branchId != actor.shopCd)
        return refusal(ResultCode::ShopMismatch);
    return transact([&] {
        const auto member = m_store.memberByHp(request.hp);
        if (!member)
            return refusal(ResultCode::MemberNotFound);
        auto coupon = m_store.couponByNo(request.cpnNo);
        // Another member's coupon is answered as not found, which does not reveal that the number
        // exists.
        if (!coupon || coupon->mbrSn != member->mbrSn)
            return refusal(ResultCode::CouponNotFound);
        // Tested before the coupon's status, so repeating a completed request reports the
        // duplicate order and not an already used coupon.
        if (m_store.couponByUseOrderNo(request.orderNo))
            return refusal(ResultCode::DuplicateOrderNo);
        if (coupon->cpnStat == used)
            return refusal(ResultCode::CouponAlreadyUsed);
        if (coupon->cpnStat != issued)
            return refusal(ResultCode::CouponIssueCancelled);
        if (KoreaTime::hasLapsed(coupon->avalEndDt, now))
            return refusal(ResultCode::CouponExpired);

        coupon->cpnStat = used;
        coupon->tradeCnt += 1;
        // Coupon 123 on its first use gives 12301, written "00012301"; after a cancelled use the
        // next one gives 12302. The count makes the confirmation number differ between successive
        // uses of one coupon.
        coupon->confNo = serial(QStringLiteral("CF"), now, coupon->cpnSn * 100 + coupon->tradeCnt % 100, 8);
        coupon->confDtime = KoreaTime::dateTimeText(now);
        coupon->useOrdNo = request.orderNo;
        coupon->useShopCd = actor.shopCd;
        coupon->modDtime = coupon->confDtime;
        m_store.updateCoupon(*coupon);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = coupon->confNo,
                             .mbrSn = member->mbrSn,
                             .issuedCoupons = 0,
                             .issuedCouponNos = {}};
    });
}

// Makes a used coupon issued again. Its end date is not looked at or extended, so a coupon that
// has lapsed meanwhile can be restored, but useCoupon then refuses it as expired.
LedgerOutcome StampLedger::cancelCouponUse(const QString& orderNo, const QString& confNo, const Actor& actor,
                                           const QDateTime& now) {
    return transact([&] {
        auto coupon = !confNo.isEmpty()    ? m_store.couponByConfNo(confNo)
                      : !orderNo.isEmpty() ? m_store.couponByUseOrderNo(orderNo)
                                           : std::nullopt;
        if (!coupon || coupon->cpnStat != used)
            return refusal(ResultCode::CouponUseNotFound);
        if (coupon->useShopCd != actor.shopCd)
            return refusal(ResultCode::CouponUsedAtOtherShop);

        // Kept aside because the field is cleared below, while the answer still names the use that
        // was cancelled.
        const QString cancelledConfNo = coupon->confNo;
        coupon->cpnStat = issued;
        coupon->confNo.clear();
        coupon->confDtime.clear();
        // Clearing the order number also frees it, so the same order can use a coupon again.
        // tradeCnt stays as it is, which gives the next use a new confirmation number.
        coupon->useOrdNo.clear();
        coupon->useShopCd.clear();
        coupon->modDtime = KoreaTime::dateTimeText(now);
        m_store.updateCoupon(*coupon);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = cancelledConfNo,
                             .mbrSn = coupon->mbrSn,
                             .issuedCoupons = 0,
                             .issuedCouponNos = {}};
    });
}

// Gives a coupon without spending stamps: no source rows are written and tracNo stays empty. The
// confirmation number in the answer is the coupon number.
LedgerOutcome StampLedger::issueCoupon(qint64 mbrSn, const QString& memo, const Actor& actor,
                                       const QDateTime& now) {
    return transact([&] {
        if (!m_store.memberBySn(mbrSn))
            return refusal(ResultCode::MemberNotFound);
        CouponRow coupon = newCoupon(mbrSn, {}, memo, actor, now);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = coupon.cpnNo,
                             .mbrSn = mbrSn,
                             .issuedCoupons = 1,
                             .issuedCouponNos = {coupon.cpnNo}};
    });
}

// Withdraws an issued coupon, lapsed or not; a used one needs cancelCouponUse first.
LedgerOutcome StampLedger::cancelCouponIssue(const QString& cpnNo, const QString& memo, const Actor& actor,
                                             const QDateTime& now) {
    return transact([&] {
        const auto coupon = m_store.couponByNo(cpnNo);
        if (!coupon)
            return refusal(ResultCode::CouponNotFound);
        if (coupon->cpnStat == used)
            return refusal(ResultCode::CouponAlreadyUsed);
        if (coupon->cpnStat != issued)
            return refusal(ResultCode::CouponIssueCancelled);
        // The office takes the coupon back whole: the stamps it was made of stay spent.
        cancelIssue(*coupon, memo, actor, now, false);
        return LedgerOutcome{.code = ResultCode::Ok,
                             .confirmationNo = coupon->cpnNo,
                             .mbrSn = coupon->mbrSn,
                             .issuedCoupons = 0,
                             .issuedCouponNos = {}};
    });
}

// Stores a new issued coupon and returns it with its serial and number filled in. It opens no
// transaction itself, so it has to be called from within transact().
CouponRow StampLedger::newCoupon(qint64 mbrSn, const QString& tracNo, const QString& memo, const Actor& actor,
                                 const QDateTime& now) {
    const QDate issueDay = KoreaTime::date(now);
    CouponRow coupon{
        .cpnSn = 0,
        .cpnNo = {},
        .mbrSn = mbrSn,
        .cpnBaseSn = QStringLiteral("1"),
        .cpnNm = QStringLiteral("아메리카노 무료 쿠폰"),
        .guidTxt = QStringLiteral("스탬프 %1개를 모으면 드리는 아메리카노 1잔 무료 쿠폰입니다.")
                       .arg(m_settings.stampsPerCoupon),
        .cpnTp = QStringLiteral("ST"),
        .dscntSct = QStringLiteral("A"),
        .dscntAmt = 4500,
        .avalStrtDt = issueDay,
        .avalEndDt = issueDay.addDays(m_settings.couponValidDays),
        .cpnStat = issued,
        .regDtime = KoreaTime::dateTimeText(now),
        .modDtime = {},
        .tracNo = tracNo,
        .tradeCnt = 0,
        .ifRegId = actor.userId,
        .ifMemo = memo,
        .icRegId = {},
        .icMemo = {},
        .confNo = {},
        .confDtime = {},
        .useOrdNo = {},
        .useShopCd = {},
    };
    // Two writes as for a grant: the coupon number needs the cpnSn that the insert returns.
    coupon.cpnSn = m_store.insertCoupon(coupon);
    coupon.cpnNo = serial(QStringLiteral("CP"), now, coupon.cpnSn);
    m_store.updateCoupon(coupon);
    return coupon;
}

// Makes as many coupons as the member's unused stamps allow and returns their numbers, an empty
// list if there are too few. With 10 stamps per coupon and grants of 7 and 5, in that order, the
// coupon takes 7 and 3, and 2 stamps remain on the second grant.
QStringList StampLedger::convertStamps(qint64 mbrSn, const QString& tracNo, const Actor& actor,
                                       const QDateTime& now) {
    QStringList coupons;
    // Each round spends a full set, so the stored count falls until the loop ends. stampsPerCoupon
    // must be above zero, or the condition would hold forever.
    while (m_store.usableStamps(mbrSn) >= m_settings.stampsPerCoupon) {
        const CouponRow coupon = newCoupon(mbrSn, tracNo, {}, actor, now);
        int needed = m_settings.stampsPerCoupon;
        // Relies on the listed grants together holding at least the number that usableStamps
        // reported, so that needed reaches zero.
        for (StampGrantRow grant : m_store.grantsWithUnusedStamps(mbrSn)) {
            const int taken = std::min(needed, grant.reqStp - grant.usedStp);
            grant.usedStp += taken;
            m_store.updateGrant(grant);
            // One row for each grant that contributed; cancelIssue uses the stamps value to return
            // exactly this share.
            m_store.insertCouponSource({coupon.cpnSn, grant.idx, taken});
            needed -= taken;
            if (needed == 0)
                break;
        }
        coupons.append(coupon.cpnNo);
    }
    return coupons;
}

// Marks a coupon as withdrawn; callers must already have checked that it is still issued. With
// returnStamps, each source grant gets its share back, so a coupon made of 7 and 3 lowers usedStp
// by 7 on one grant and by 3 on the other.
void StampLedger::cancelIssue(CouponRow coupon, const QString& memo, const Actor& actor, const QDateTime& now,
                              bool returnStamps) {
    if (returnStamps) {
        for (const CouponSourceRow& source : m_store.sourcesOfCoupon(coupon.cpnSn)) {
            if (auto grant = m_store.grant(source.idx)) {
                grant->usedStp -= source.stamps;
                m_store.updateGrant(*grant);
            }
        }
        // Removed along with the return, so that a later cancellation of one of the other grants
        // no longer finds this coupon and is not refused because of it.
        m_store.deleteSourcesOfCoupon(coupon.cpnSn);
    }
    coupon.cpnStat = issueCancelled;
    coupon.icRegId = actor.userId;
    coupon.icMemo = memo;
    coupon.modDtime = KoreaTime::dateTimeText(now);
    m_store.updateCoupon(coupon);
}
