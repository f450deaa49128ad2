#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The shops keep Korea Standard Time (UTC+9, no daylight saving): every time and date the back office
// stores or answers is Korea wall-clock time, whatever zone the server machine is set to.
namespace KoreaTime {

QDateTime wallClock(const QDateTime& instant);
QDate date(const QDateTime& instant);

QString dateTimeText(const QDateTime& instant);    // 2026-12-15 14:03:22
QString dateText(const QDate& date);               // 2026-12-15
QString compactDateText(const QDateTime& instant); // 20261215
QString orderTimeText(const QDateTime& instant);   // 20261215140322

// A coupon's end date names the day on which it lapses: it is usable up to 00:00:00 of that day, Korea
// time, and has lapsed from the second after. The counter program applies the same rule on its side.
bool hasLapsed(const QDate& endDate, const QDateTime& instant);

// The earliest end date that is still usable at the instant, for comparing stored dates as text.
QDate firstUsableEndDate(const QDateTime& instant);

} // namespace KoreaTime
