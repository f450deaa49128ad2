#include "app/core/api/order_numbers.h"

#include "app/core/rules/clock.h"

#include <QCoro/QCoroTimer>
#include <QLocale>

#include <chrono>

namespace {

const QString kPrefix = QStringLiteral("O");

QString stampOf(const QDateTime& at) {
    // A fixed English locale: digits stay ASCII whatever the user's locale is.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(at.toLocalTime(), QStringLiteral("yyyyMMddHHmmss"));
}

// Until the clock's next whole second, at least a millisecond so that the wait always ends.
std::chrono::milliseconds untilNextSecond(const QDateTime& now) {
    return std::chrono::milliseconds(1000 - now.time().msec());
}

} // namespace

OrderNumbers::OrderNumbers(std::shared_ptr<const Clock> clock)
    : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

QString OrderNumbers::format(const QString& branchId, const QDateTime& at) {
    return kPrefix + branchId + posNo + stampOf(at);
}

QCoro::Task<QString> OrderNumbers::next(std::shared_ptr<OrderNumbers> self, QString branchId) {
    QDateTime now = self->m_clock->now();
    // Read again after every wait: another call may have taken the new second meanwhile, and a timer
    // may end a little early.
    while (stampOf(now) == self->m_lastStamp) {
        co_await QCoro::sleepFor(untilNextSecond(now));
        now = self->m_clock->now();
    }
    self->m_lastStamp = stampOf(now);
    co_return format(branchId, now);
}
