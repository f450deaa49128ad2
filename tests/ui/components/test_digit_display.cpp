#include "app/ui/components/digit_display.h"
#include "support/test_main.h"

#include <QAccessible>

class TestDigitDisplay : public QObject {
    Q_OBJECT

private slots:
    void boxesShowAndNameTheDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QStringList>("names");
        // An empty box is announced by a phrase for "blank" and not by an empty name.
        QTest::newRow("nothing entered") << "" << QStringList({"빈 칸", "빈 칸", "빈 칸", "빈 칸"});
        QTest::newRow("two digits") << "07" << QStringList({"0", "7", "빈 칸", "빈 칸"});
        QTest::newRow("four digits") << "1234" << QStringList({"1", "2", "3", "4"});
    }
    void boxesShowAndNameTheDigits() {
        QFETCH(QString, digits);
        QFETCH(QStringList, names);
        DigitDisplay display;
        // Fills all boxes first, so the second call must also clear the ones the shorter input
        // leaves empty.
        display.setDigits(QStringLiteral("9999"));
        display.setDigits(digits);
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        // Four boxes of 48 with three gaps of 12 make 228, so box i starts at i * 60.
        QCOMPARE(display.size(), QSize(4 * 48 + 3 * 12, 56));

        // RGB32 pixels are opaque, so they compare directly with QColor::rgb(). Sampling at widget
        // coordinates relies on a device pixel ratio of 1.
        const QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb primary = display.palette().color(QPalette::Highlight).rgb();
        for (int i = 0; i < 4; ++i) {
            auto* box = display.findChild<QWidget*>(QStringLiteral("digitBox%1").arg(i));
            QCOMPARE(box->geometry(), QRect(i * 60, 0, 48, 56));
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), names[i]);
            // A filled box has the primary border, an empty one a light grey border.
            const bool filled = i < digits.size();
            // One pixel in from the left edge at half height lies on the border, clear of the
            // digit.
            QCOMPARE(image.pixel(box->x() + 1, 28) == primary, filled);
        }
    }

    // The full mobile number: 3-4-4 boxes of 36 x 44, 6 apart within a group, a "-" between groups.
    void mobileNumberStandsInThreeGroups() {
        DigitDisplay display(DigitDisplay::mobileNumberLayout());
        display.setDigits(QStringLiteral("0101234"));
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        // 396 for the boxes, 48 for the gaps and 40 for two separators of 20 make 484.
        QCOMPARE(display.size(), QSize(11 * 36 + 8 * 6 + 2 * 20, 44));
        // Only the boxes are accessible children; the separators are not announced.
        QCOMPARE(QAccessible::queryAccessibleInterface(&display)->childCount(), 11);

        const QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb primary = display.palette().color(QPalette::Highlight).rgb();
        // Steps of 42 within a group. Box 2 ends at 120, and the separator's 20 put box 3 at 140;
        // likewise box 6 ends at 302 and box 7 starts at 322.
        const QList<int> lefts = {0, 42, 84, 140, 182, 224, 266, 322, 364, 406, 448};
        for (int i = 0; i < 11; ++i) {
            auto* box = display.findChild<QWidget*>(QStringLiteral("digitBox%1").arg(i));
            QCOMPARE(box->geometry(), QRect(lefts[i], 0, 36, 44));
            // Seven digits fill boxes 0 to 6, the first two groups exactly.
            const bool filled = i < 7;
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name),
                     filled ? QStringLiteral("0101234").mid(i, 1) : QStringLiteral("빈 칸"));
            QCOMPARE(image.pixel(box->x() + 1, 22) == primary, filled);
        }
        // Each separator shows a dash: dark at its middle, page-coloured at its edges.
        for (const int left : {120, 302}) {
            QCOMPARE(QColor(image.pixel(left + 1, 22)), display.palette().color(QPalette::Window));
            const QColor middle(image.pixel(left + 10, 24));
            // A threshold and not an exact colour, which leaves room for antialiased text.
            QVERIFY2(middle.lightness() < 200, qPrintable(middle.name()));
        }
    }

    // Shrunk, the groups keep their proportions.
    void mobileNumberShrinksAsAWhole() {
        DigitDisplay display(DigitDisplay::mobileNumberLayout());
        display.setScale(0.5);
        // Half of 484 x 44. The boxes checked next lie beyond a separator, so they land right only
        // if gaps and separators shrink too: 140 becomes 70 and 448 becomes 224.
        QCOMPARE(display.size(), QSize(242, 22));
        QCOMPARE(display.findChild<QWidget*>(QStringLiteral("digitBox3"))->geometry(), QRect(70, 0, 18, 22));
        QCOMPARE(display.findChild<QWidget*>(QStringLiteral("digitBox10"))->geometry(),
                 QRect(224, 0, 18, 22));
    }
};

STAMPDESK_TEST_MAIN(TestDigitDisplay)
#include "test_digit_display.moc"
