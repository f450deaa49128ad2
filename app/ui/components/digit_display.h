#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QList>
#include <QString>
#include <QWidget>

class DigitBox;

// A row of boxes that shows the digits entered on the keypad, white with rounded corners. Box i is
// filled when more than i digits are entered: a 2-wide border in the theme's primary colour (the
// palette's highlight) and the digit in bold; otherwise a 1-wide light grey border and blank. The
// boxes may stand in groups with a "-" between neighbouring groups. Screen readers read each box's
// digit, or "빈 칸". Shrinks through ShrinkToFit.
//
// By default the search screen's four boxes: 48 x 56 each, 12 apart, radius 10, digits of 24.
class DigitDisplay : public ShrinkableWidget<QWidget> {
    Q_OBJECT

public:
    static constexpr int boxCount = 4;
    static constexpr int boxWidth = 48;
    static constexpr int boxHeight = 56;
    static constexpr int gap = 12;

    // How the boxes stand and look.
    struct Layout {
        QList<int> groups; // boxes per group, left to right
        int boxWidth = 0;  // each box's size
        int boxHeight = 0;
        int gap = 0;            // between boxes of one group
        int separatorWidth = 0; // the room of the "-" between neighbouring groups
        int radius = 0;
        int digitSize = 0;      // the digit's font size
        QString accessibleName; // of the whole row

        int boxCount() const;
        QSize naturalSize() const;
        // Where box `index` stands at scale 1.
        QRect boxRect(int index) const;
        // Where the separators stand at scale 1, one between each pair of neighbouring groups.
        QList<QRect> separatorRects() const;
    };

    // The search screen's four boxes, the default.
    static Layout lastFourDigitsLayout();
    // A full mobile number: 3, 4 and 4 boxes of 36 x 44, 6 apart, radius 8, digits of 20.
    static Layout mobileNumberLayout();

    explicit DigitDisplay(QWidget* parent = nullptr);
    explicit DigitDisplay(Layout layout, QWidget* parent = nullptr);

    void setDigits(const QString& digits);
    const QString& digits() const { return m_digits; }
    const Layout& layout() const { return m_layout; }

    QSize naturalSize() const override;

protected:
    void placeParts() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Layout m_layout;
    QString m_digits;
    QList<DigitBox*> m_boxes;
};
