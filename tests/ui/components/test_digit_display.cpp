#include "app/components/digit_display.h"
#include "support/test_main.h"

#include <QAccessible>

class TestDigitDisplay : public QObject {
    Q_OBJECT

private slots:
    void boxesShowAndNameTheDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing entered") << "" << QStringList({"빈 칸", "빈 칸", "빈 칸", "빈 칸"});
        QTest::newRow("two digits") << "07" << QStringList({"0", "7", "빈 칸", "빈 칸"});
        QTest::newRow("four digits") << "1234" << QStringList({"1", "2", "3", "4"});
    }
    void boxesShowAndNameTheDigits() {
        QFETCH(QString, digits);
        QFETCH(QStringList, names);
        DigitDisplay display;
        display.setDigits(QStringLiteral("9999"));
        display.setDigits(digits);
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        QCOMPARE(display.size(), QSize(4 * 48 + 3 * 12, 56));

        const QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb primary = display.palette().color(QPalette::Highlight).rgb();
        for (int i = 0; i < 4; ++i) {
            auto* box = display.findChild<QWidget*>(QStringLiteral("digitBox%1").arg(i));
            QCOMPARE(box->geometry(), QRect(i * 60, 0, 48, 56));
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), names[i]);
            // A filled box has the primary border, an empty one a light grey border.
            const bool filled = i < digits.size();
            QCOMPARE(image.pixel(box->x() + 1, 28) == primary, filled);
        }
    }
};

STAMPDESK_TEST_MAIN(TestDigitDisplay)
#include "test_digit_display.moc"
