#include "app/rules/korea_time.h"

#include "app/platform/clock.h"
#include "app/platform/iso_date_time.h"

#include <QTimeZone>

QDateTime krNow(const Clock& clock) {
    const qint64 wholeSeconds = clock.now().toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(wholeSeconds, QTimeZone(koreaUtcOffsetSeconds));
}

// Always a valid instant, also for offsets a QTimeZone cannot hold.
QDateTime koreaInstant(const IsoDateTime& written) {
    return isoInstantAtOffset(written, koreaUtcOffsetSeconds);
}
