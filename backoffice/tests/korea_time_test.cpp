/*
 * Checks the conversion of instants to Korean dates and texts, and the moment a coupon expires.
 * Korea is nine hours ahead of UTC, so the instants are chosen around 15:00 UTC, where the Korean
 * date changes.
 */
#include "backoffice/korea_time.h"

#include "support/test_main.h"

#include <QTest>

class KoreaTimeTest : public QObject {
    Q_OBJECT

private slots:
    void textsAreKoreaWallClock() {
        const QDateTime instant(QDate(2026, 12, 15), QTime(15, 30, 5), Qt::UTC); // 00:30:05 next day in Korea
        QCOMPARE(KoreaTime::dateTimeText(instant), QStringLiteral("2026-12-16 00:30:05"));
        QCOMPARE(KoreaTime::compactDateText(instant), QStringLiteral("20261216"));
        QCOMPARE(KoreaTime::orderTimeText(instant), QStringLiteral("20261216003005"));
        // The UTC date is still 15 December, so a date taken without conversion would fail here.
        QCOMPARE(KoreaTime::date(instant), QDate(2026, 12, 16));
        QCOMPARE(KoreaTime::dateText(QDate(2027, 1, 4)), QStringLiteral("2027-01-04"));
        // The same instant given in another zone gives the same texts.
        QCOMPARE(KoreaTime::dateTimeText(instant.toOffsetFromUtc(-5 * 3600)),
                 QStringLiteral("2026-12-16 00:30:05"));
    }

    void aCouponLapsesAfterTheFirstSecondOfItsEndDate_data() {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<bool>("lapsed");
        // End date 2025-03-01 is 2025-02-28 15:00:00 UTC.
        QTest::newRow("last second before")
            << QDateTime(QDate(2025, 2, 28), QTime(14, 59, 59), Qt::UTC) << false;
        QTest::newRow("at 00:00:00") << QDateTime(QDate(2025, 2, 28), QTime(15, 0, 0), Qt::UTC) << false;
        // Fractions of a second do not count: 00:00:00.999 is still the first second.
        QTest::newRow("at 00:00:00.999")
            << QDateTime(QDate(2025, 2, 28), QTime(15, 0, 0, 999), Qt::UTC) << false;
        QTest::newRow("at 00:00:01") << QDateTime(QDate(2025, 2, 28), QTime(15, 0, 1), Qt::UTC) << true;
        QTest::newRow("next day") << QDateTime(QDate(2025, 3, 2), QTime(0, 0, 0), Qt::UTC) << true;
    }

    void aCouponLapsesAfterTheFirstSecondOfItsEndDate() {
        QFETCH(QDateTime, instant);
        QFETCH(bool, lapsed);
        QCOMPARE(KoreaTime::hasLapsed(QDate(2025, 3, 1), instant), lapsed);
        // The two functions must agree: the end date 1 March has lapsed exactly when the first
        // usable end date is later than it.
        QCOMPARE(KoreaTime::firstUsableEndDate(instant) > QDate(2025, 3, 1), lapsed);
    }
};

STAMPDESK_TEST_MAIN(KoreaTimeTest)
#include "korea_time_test.moc"
