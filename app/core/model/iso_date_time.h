#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>

#include <optional>

// An ISO-8601 date-time as written, before any zone is applied.
struct IsoDateTime {
    QDate date;
    QTime time;                          // 00:00:00 when only a date was written
    std::optional<int> utcOffsetSeconds; // set when "Z" or a signed offset was written
};

// Grammar: four-digit year, month and day with or without hyphens (2025-03-01 or 20250301);
// optionally "T" or a blank and a time of day: hours, hours and minutes, or hours, minutes and
// seconds, with or without colons, seconds optionally with a "." or "," fraction; optionally
// "Z" or a signed offset of hours, optionally with minutes (+09, +0900, +09:00).
// Anything else, and dates or times that do not exist, give nothing.
std::optional<IsoDateTime> parseIsoDateTime(QStringView text);

// The instant `written` names: at its own offset when it has one, else at `unzonedOffsetSeconds`
// from UTC. Always a valid QDateTime in UTC, whatever the offset: the grammar takes offsets up to
// ±23:59, but a QTimeZone holds only ±14:00.
QDateTime isoInstantAtOffset(const IsoDateTime& written, int unzonedOffsetSeconds);

// The instant the text names: at its own offset when it has one, else read as local time, where a
// wall-clock time that the clocks skip (a daylight-saving gap) is moved on by the length of the gap,
// as Qt's date arithmetic does. A valid QDateTime or nothing, never an invalid one.
std::optional<QDateTime> parseIsoInstant(QStringView text);
