#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QList>
#include <QString>
#include <QWidget>

class DigitBox;

// The four boxes that show the digits entered on the search screen: 48 x 56 each, 12 apart,
// radius 10, white. Box i is filled when more than i digits are entered: a 2-wide border in the
// theme's primary colour (the palette's highlight) and the digit; otherwise a 1-wide light grey
// border and blank. Screen readers read each box's digit, or "빈 칸". Shrinks through ShrinkToFit.
class DigitDisplay : public ShrinkableWidget<QWidget> {
    Q_OBJECT

public:
    static constexpr int boxCount = 4;
    static constexpr int boxWidth = 48;
    static constexpr int boxHeight = 56;
    static constexpr int gap = 12;

    explicit DigitDisplay(QWidget* parent = nullptr);

    void setDigits(const QString& digits);
    const QString& digits() const { return m_digits; }

    QSize naturalSize() const override;

protected:
    void placeParts() override;

private:
    QString m_digits;
    QList<DigitBox*> m_boxes;
};
