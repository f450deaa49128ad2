#pragma once

#include <QDateTime>

// The current time, injectable so that expiry rules can be tested at exact instants.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
