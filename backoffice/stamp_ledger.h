#pragma once

#include "backoffice/ledger_records.h"
#include "backoffice/result_code.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class BackofficeStore;

struct LedgerSettings {
    int stampsPerCoupon = 10;
    int couponValidDays = 30;
};

// The staff member on whose behalf a change is made.
struct Actor {
    QString userId;
    QString shopCd;
};

struct StampGrantRequest {
    QString brandId;
    QString branchId;
    QString orderNo;
    QString hp;
    int count = 0;
    QString memo;
};

struct CouponUseRequest {
    QString brandId;
    QString branchId;
    QString orderNo;
    QString hp;
    QString cpnNo;
};

struct LedgerOutcome {
    static LedgerOutcome refusal(ResultCode code) {
        LedgerOutcome outcome;
        outcome.code = code;
        return outcome;
    }

    ResultCode code = ResultCode::Ok;
    QString confirmationNo; // the new stamp, coupon or use confirmation number
    qint64 mbrSn = 0;
    int issuedCoupons = 0;
    QStringList issuedCouponNos;
};

struct MemberDetail {
    MemberRow member;
    int stampCount = 0;  // usable stamps
    int couponCount = 0; // usable coupons
    QList<StampGrantRow> stamps;
    QList<CouponRow> coupons;
};

// The rules of members, stamps and coupons. Each change runs in one transaction of the store, so a refusal
// or a failure leaves nothing half-written.
//
// Usable stamps are the granted, not cancelled stamps not yet turned into coupons. Whenever they reach
// stampsPerCoupon, that many of them (oldest first) become one coupon, valid for couponValidDays from the
// day of issue. Cancelling a grant cancels the issue of the still-usable coupons its stamps went into,
// which gives their other stamps back; it is refused when one of those coupons has been used, has lapsed or
// has been taken back by the office.
class StampLedger {
public:
    static inline const QString brandId = QStringLiteral("00000002");
    static constexpr int maximumStampsPerGrant = 99;

    StampLedger(BackofficeStore& store, LedgerSettings settings);

    const LedgerSettings& settings() const { return m_settings; }

    QList<MemberRow> searchMembers(const QString& lastFour) const;
    // The member with that serial and number (any number when hp is empty), with lists newest first.
    std::optional<MemberDetail> memberDetail(const QString& hp, const QString& mbrSn,
                                             const QDateTime& now) const;

    LedgerOutcome addTempMember(const QString& hp, const QString& joinType, const Actor& actor,
                                const QDateTime& now);
    LedgerOutcome grantStamps(const StampGrantRequest& request, const Actor& actor, const QDateTime& now);
    // By order number, or by stamp confirmation number when the order number is empty.
    LedgerOutcome cancelGrant(const QString& orderNo, const QString& stpConfNo, const Actor& actor,
                              const QDateTime& now);
    LedgerOutcome useCoupon(const CouponUseRequest& request, const Actor& actor, const QDateTime& now);
    // By use confirmation number, or by the redemption's order number when that is empty.
    LedgerOutcome cancelCouponUse(const QString& orderNo, const QString& confNo, const Actor& actor,
                                  const QDateTime& now);

    // Office-side operations the counter program does not call (the demo data uses them): a coupon given
    // outright, and the cancellation of a coupon's issue (its stamps stay spent).
    LedgerOutcome issueCoupon(qint64 mbrSn, const QString& memo, const Actor& actor, const QDateTime& now);
    LedgerOutcome cancelCouponIssue(const QString& cpnNo, const QString& memo, const Actor& actor,
                                    const QDateTime& now);

    static bool isValidPhoneNumber(const QString& hp);

private:
    CouponRow newCoupon(qint64 mbrSn, const QString& tracNo, const QString& memo, const Actor& actor,
                        const QDateTime& now);
    // The numbers of the coupons it issued.
    QStringList convertStamps(qint64 mbrSn, const QString& tracNo, const Actor& actor, const QDateTime& now);
    void cancelIssue(CouponRow coupon, const QString& memo, const Actor& actor, const QDateTime& now,
                     bool returnStamps);
    // Runs work in one transaction, kept only when it answers Ok.
    LedgerOutcome transact(const std::function<LedgerOutcome()>& work);

    BackofficeStore& m_store;
    LedgerSettings m_settings;
};
