/*
 * Shifts instants to a fixed UTC+9 offset and formats or compares them there; each function that
 * takes an instant gets to it through wallClock, so the machine's own zone never decides a date.
 */
#include "backoffice/korea_time.h"

namespace {

constexpr int koreaOffsetSeconds = 9 * 3600;

} // namespace

namespace KoreaTime {

QDateTime wallClock(const QDateTime& instant) {
    return instant.toOffsetFromUtc(koreaOffsetSeconds);
}

QDate date(const QDateTime& instant) {
    return wallClock(instant).date();
}

QString dateTimeText(const QDateTime& instant) {
    return wallClock(instant).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString compactDateText(const QDateTime& instant) {
    return wallClock(instant).toString(QStringLiteral("yyyyMMdd"));
}

QString orderTimeText(const QDateTime& instant) {
    return wallClock(instant).toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool hasLapsed(const QDate& endDate, const QDateTime& instant) {
    return endDate < firstUsableEndDate(instant);
}

QDate firstUsableEndDate(const QDateTime& instant) {
    const QDateTime wall = wallClock(instant);
    // Whole seconds, as the counter program compares them.
    const bool pastFirstSecond = wall.time().msecsSinceStartOfDay() >= 1000;
    // At 00:00:00.999 on 2026-12-15 the result is still the 15th. From 00:00:01.000 it is the
    // 16th, so hasLapsed then finds an end date of the 15th earlier and reports it lapsed.
    return pastFirstSecond ? wall.date().addDays(1) : wall.date();
}

} // namespace KoreaTime
