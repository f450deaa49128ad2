#include "app/core/rules/korea_time.h"

#include "app/core/model/iso_date_time.h"
#include "app/core/rules/clock.h"

#include <QTimeZone>

QDateTime krNow(const Clock& clock) {
    const qint64 wholeSeconds = clock.now().toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(wholeSeconds, QTimeZone(koreaUtcOffsetSeconds));
}

// Always a valid instant, also for offsets a QTimeZone cannot hold.
QDateTime koreaInstant(const IsoDateTime& written) {
    return isoInstantAtOffset(written, koreaUtcOffsetSeconds);
}
