#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QAbstractButton>
#include <QPixmap>

class ProgressRing;

// The stamp grant button of the detail header: orange with a white label. Idle it shows an
// add-in-circle outline icon and "스탬프 적립"; while a grant runs it shows a small white progress
// ring and "적립 중...", pale and disabled.
class StampEarnButton : public ShrinkableWidget<QAbstractButton> {
    Q_OBJECT

public:
    explicit StampEarnButton(QWidget* parent = nullptr);

    void setEarning(bool earning);
    bool isEarning() const { return m_earning; }

    QSize naturalSize() const override { return m_natural; }

protected:
    void placeParts() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showEarning();
    // The label's width in the current state, and where the figure before it starts, at scale 1.
    qreal textWidth() const;
    qreal figureLeft() const;

    ProgressRing* m_ring;
    QPixmap m_icon;
    QSize m_natural;
    qreal m_idleTextWidth = 0;
    qreal m_earningTextWidth = 0;
    bool m_earning = false;
};
