#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>

class Clock;

// The order numbers of stamp grants and coupon redemptions: "O", the shop code, the point-of-sale
// number "0001" and the local time to the second, "yyyyMMddHHmmss" in ASCII digits.
//
// A later cancellation names the transaction by this number, so no two may share one: a number is
// never made in the same second as the one made before it. The second call within a second waits
// for the clock's next second. One object serves the whole run (the member service holds it).
class OrderNumbers {
public:
    static inline const QString posNo = QStringLiteral("0001");

    // Without a clock the system's local time.
    explicit OrderNumbers(std::shared_ptr<const Clock> clock = nullptr);

    // A new number for `branchId`. Takes the object by owner, as the wait may outlive its other owners.
    static QCoro::Task<QString> next(std::shared_ptr<OrderNumbers> self, QString branchId);

    // The number for `branchId` at `at`, written in `at`'s local time.
    static QString format(const QString& branchId, const QDateTime& at);

private:
    std::shared_ptr<const Clock> m_clock;
    // The time part of the last number made, empty before the first.
    QString m_lastStamp;
};
