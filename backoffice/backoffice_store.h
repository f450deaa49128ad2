#pragma once

#include "backoffice/ledger_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QSqlQuery;

// A failed statement. It unwinds the transaction it happened in, which then leaves nothing written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// All data access of the back office, over one SQLite database through Qt Sql. Every statement takes its
// values as bound parameters. The store knows rows, not rules: StampLedger decides what to write.
class BackofficeStore {
public:
    BackofficeStore();
    ~BackofficeStore();
    BackofficeStore(const BackofficeStore&) = delete;
    BackofficeStore& operator=(const BackofficeStore&) = delete;

    // Opens the database file, creating it and its tables when needed; the file and its -wal and -shm
    // companions are readable by their owner only. ":memory:" gives a private database for tests.
    bool open(const QString& path, QString* error);

    // Runs work as one transaction: what it wrote is kept when it returns true and undone when it returns
    // false or throws (the exception then goes on). Transactions nest, as savepoints.
    bool transaction(const std::function<bool()>& work);

    QString metaValue(const QString& key) const;
    void setMetaValue(const QString& key, const QString& value);

    void saveShop(const ShopRow& shop);
    std::optional<ShopRow> shop(const QString& shopCd) const;

    // Inserts the account, or updates the shop and password of the account with that id.
    void saveStaff(const StaffRow& staff);
    std::optional<StaffRow> staff(const QString& userId) const;

    qint64 insertMember(const MemberRow& member);
    std::optional<MemberRow> memberByHp(const QString& hp) const;
    std::optional<MemberRow> memberBySn(qint64 mbrSn) const;
    // Every member whose number ends in the four digits, ordered by number and then serial.
    QList<MemberRow> membersByLastDigits(const QString& lastFour) const;

    qint64 insertGrant(const StampGrantRow& grant);
    void updateGrant(const StampGrantRow& grant);
    std::optional<StampGrantRow> grant(qint64 idx) const;
    std::optional<StampGrantRow> grantByOrderNo(const QString& ordNo) const;
    std::optional<StampGrantRow> grantByConfNo(const QString& stpConfNo) const;
    QList<StampGrantRow> grantsOfMember(qint64 mbrSn) const;         // newest first
    QList<StampGrantRow> grantsWithUnusedStamps(qint64 mbrSn) const; // oldest first, not cancelled
    int usableStamps(qint64 mbrSn) const;

    qint64 insertCoupon(const CouponRow& coupon);
    void updateCoupon(const CouponRow& coupon);
    std::optional<CouponRow> coupon(qint64 cpnSn) const;
    std::optional<CouponRow> couponByNo(const QString& cpnNo) const;
    std::optional<CouponRow> couponByConfNo(const QString& confNo) const;
    std::optional<CouponRow> couponByUseOrderNo(const QString& useOrdNo) const;
    QList<CouponRow> couponsOfMember(qint64 mbrSn) const; // newest first
    int usableCoupons(qint64 mbrSn, const QDate& firstUsableEndDate) const;

    void insertCouponSource(const CouponSourceRow& source);
    QList<CouponSourceRow> sourcesOfGrant(qint64 idx) const;
    QList<CouponSourceRow> sourcesOfCoupon(qint64 cpnSn) const;
    void deleteSourcesOfCoupon(qint64 cpnSn);

private:
    QSqlQuery prepare(const QString& sql) const;
    void run(const QString& sql);
    std::optional<StampGrantRow> oneGrant(const QString& where, const QVariant& value) const;
    std::optional<CouponRow> oneCoupon(const QString& where, const QVariant& value) const;

    QString m_connectionName;
    int m_transactionDepth = 0;
};
