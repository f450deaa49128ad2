#pragma once

#include <QDateTime>

class Clock;
struct IsoDateTime;

// Korea keeps UTC+9 all year, with no daylight saving.
inline constexpr int koreaUtcOffsetSeconds = 9 * 3600;

// The current Korea wall-clock time from `clock`, in whole seconds, whatever zone the computer is
// set to. The value carries the offset +09:00, so date() and time() read Korea's calendar and
// comparisons with other instants stay exact.
QDateTime krNow(const Clock& clock);

// A written date-time as an instant: at its own offset when it has one (so comparing it with
// krNow() compares it in Korea time), otherwise read as Korea wall-clock time.
QDateTime koreaInstant(const IsoDateTime& written);
