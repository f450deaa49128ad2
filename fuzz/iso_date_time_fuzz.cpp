// The date-time parser behind the token's expiration claim. A parse gives a date and time that exist and
// an offset within a day, or nothing; what it gives reads back the same when written out again in either
// ISO layout; and an instant is a valid QDateTime that lies where the written offset puts it.

#include "fuzz/fuzz_check.h"

#include "app/core/model/iso_date_time.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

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

} // namespace

// Local times are read in a zone with daylight saving time, so that its gaps and overlaps are reachable.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("TZ", "Europe/Berlin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto parsed = parseIsoDateTime(text);
    const auto instant = parseIsoInstant(text);
    if (!parsed) {
        FUZZ_CHECK(!instant);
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

    if (!instant) {
        return 0;
    }
    FUZZ_CHECK(instant->isValid());
    if (parsed->utcOffsetSeconds) {
        const QDateTime utc =
            QDateTime(parsed->date, parsed->time, Qt::UTC).addSecs(-*parsed->utcOffsetSeconds);
        // The instant, not the zone it is held in: offsets past ±14:00 have no QTimeZone.
        FUZZ_CHECK(instant->toUTC() == utc);
    }
    return 0;
}
