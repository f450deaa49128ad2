#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QWidget>

#include <functional>

class CountCard;
class ShrinkableIconButton;
class StampEarnButton;

// The right-hand group of the detail header, in order: the refresh button, the usable stamp count
// (orange), the usable coupon count (blue) and the stamp grant button. All of it shrinks together
// through ShrinkToFit.
class MemberDetailActions : public ShrinkableWidget<QWidget> {
    Q_OBJECT

public:
    MemberDetailActions(std::function<void()> onRefresh, std::function<void()> onStampEarn,
                        QWidget* parent = nullptr);

    // Returns whether the natural size changed (the counts' widths follow their digits).
    bool setValues(int stampCount, int couponCount, bool isEarning);

    QSize naturalSize() const override;

    ShrinkableIconButton* refreshButton() const { return m_refresh; }
    CountCard* stampCard() const { return m_stampCard; }
    CountCard* couponCard() const { return m_couponCard; }
    StampEarnButton* earnButton() const { return m_earn; }

protected:
    void placeParts() override;

private:
    struct Part {
        QWidget* widget;
        Shrinkable* shrinkable;
    };

    ShrinkableIconButton* m_refresh;
    CountCard* m_stampCard;
    CountCard* m_couponCard;
    StampEarnButton* m_earn;
    QList<Part> m_parts; // left to right
};
