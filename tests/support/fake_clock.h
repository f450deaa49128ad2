#pragma once

#include "app/core/rules/clock.h"

#include <chrono>

// A clock that stands still until told otherwise.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime now = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC))
        : m_now(std::move(now)) {}

    QDateTime now() const override { return m_now; }
    void setNow(QDateTime now) { m_now = std::move(now); }
    void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

private:
    QDateTime m_now;
};
