// The date-time parser behind the token's expiration claim. A parse gives a date and time that exist and
// an offset within a day, or nothing; what it gives reads back the same when written out again in either
// ISO layout; and the instant lies where the text puts it, checked against calendar arithmetic of this
// file's own (not Qt's, which the parser uses) and the C library's zone rules, in zones with daylight
// saving time, half-hour changes, a changeover at midnight and a skipped day.

#include "fuzz/fuzz_check.h"

#include "app/core/model/iso_date_time.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::array<const char*, 5> kZones{"Asia/Seoul", "Europe/Berlin", "Pacific/Apia", "America/Santiago",
                                            "Australia/Lord_Howe"};

bool sameParse(const IsoDateTime& a, const IsoDateTime& b) {
    return a.date == b.date && a.time == b.time && a.utcOffsetSeconds == b.utcOffsetSeconds;
}

QString offsetText(int seconds, bool colon) {
    const int magnitude = std::abs(seconds);
    return QString(seconds < 0 ? u'-' : u'+') +
           QStringLiteral("%1").arg(magnitude / 3600, 2, 10, QLatin1Char('0')) +
           (colon ? QStringLiteral(":") : QString()) +
           QStringLiteral("%1").arg(magnitude % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// The parse written out again, extended ("2025-03-01T09:30:00.250+09:00") or basic
// ("20250301T093000,250+0900").
QString written(const IsoDateTime& parsed, bool extended) {
    QString text =
        parsed.date.toString(extended ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyyMMdd")) + u'T' +
        parsed.time.toString(extended ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HHmmss,zzz"));
    if (parsed.utcOffsetSeconds) {
        text += offsetText(*parsed.utcOffsetSeconds, extended);
    }
    return text;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, by whole 400-year eras (146097
// days each) and the day within the era, counting years from March so that the leap day comes last.
std::int64_t daysFromEpoch(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The written date and time read as if at UTC, in milliseconds since 1970.
std::int64_t wallClockMsecs(const IsoDateTime& parsed) {
    const std::int64_t days = daysFromEpoch(parsed.date.year(), parsed.date.month(), parsed.date.day());
    const std::int64_t seconds =
        days * 86400 + parsed.time.hour() * 3600 + parsed.time.minute() * 60 + parsed.time.second();
    return seconds * 1000 + parsed.time.msec();
}

// The zone's offset from UTC at an instant, in milliseconds, by the C library's reading of the zone.
std::int64_t zoneOffsetMsecs(std::int64_t msecs) {
    const std::time_t seconds = static_cast<std::time_t>(msecs >= 0 ? msecs / 1000 : -((999 - msecs) / 1000));
    std::tm local{};
    FUZZ_CHECK(localtime_r(&seconds, &local) != nullptr);
    return static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
}

void checkInstant(const IsoDateTime& parsed, const QDateTime& instant) {
    FUZZ_CHECK(instant.isValid());
    const std::int64_t wall = wallClockMsecs(parsed);
    const std::int64_t at = instant.toMSecsSinceEpoch();
    if (parsed.utcOffsetSeconds) {
        // Whatever the local zone.
        FUZZ_CHECK(at == wall - std::int64_t(*parsed.utcOffsetSeconds) * 1000);
        return;
    }
    const std::int64_t offset = zoneOffsetMsecs(at);
    if (at + offset == wall) {
        return; // the local time it names (either one, where the clocks went back)
    }
    // A time the clocks skipped: read with the offset in force before the change, so that it lies
    // after the change by as much as the clocks jumped. Before the change (at the instant the time
    // would have had under the later offset) that earlier offset was in force.
    const std::int64_t applied = wall - at;
    FUZZ_CHECK(applied < offset);
    FUZZ_CHECK(zoneOffsetMsecs(wall - offset) == applied);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = parseIsoDateTime(text);
    if (!parsed) {
        FUZZ_CHECK(!parseIsoInstant(text));
        return 0;
    }
    FUZZ_CHECK(parsed->date.isValid() && parsed->time.isValid());
    FUZZ_CHECK(parsed->date.year() >= 1 && parsed->date.year() <= 9999);
    if (parsed->utcOffsetSeconds) {
        FUZZ_CHECK(std::abs(*parsed->utcOffsetSeconds) < 24 * 3600);
        FUZZ_CHECK(*parsed->utcOffsetSeconds % 60 == 0);
    }
    for (const bool extended : {true, false}) {
        const auto again = parseIsoDateTime(written(*parsed, extended));
        FUZZ_CHECK(again && sameParse(*again, *parsed));
    }

    for (const char* zone : kZones) {
        qputenv("TZ", zone);
        tzset();
        // Every date and time names an instant, a skipped one included.
        const auto instant = parseIsoInstant(text);
        FUZZ_CHECK(instant);
        checkInstant(*parsed, *instant);
    }
    return 0;
}
