#include "app/core/model/coupon_info.h"
#include "app/core/model/iso_date_time.h"
#include "app/core/rules/coupon_status.h"
#include "app/core/rules/korea_time.h"
#include "support/fake_clock.h"
#include "support/test_main.h"

#include <QTimeZone>

#include <ctime>

namespace {

// The computer's own zone, for the length of one test row.
class ComputerZone {
public:
    // The TZ variable belongs to the whole process, so the old value is saved before it is
    // overwritten and the destructor puts it back, even when a failed check leaves the test early.
    explicit ComputerZone(const QByteArray& zone)
        : m_previous(qgetenv("TZ"))
        , m_hadPrevious(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read the changed variable; local times could otherwise still follow
        // the old zone.
        tzset();
        // A zone missing from the system's zone data would fall back to UTC and prove nothing.
        const int offset = QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::LocalTime).offsetFromUtc();
        // UTC must have offset 0 and the other zones used here must not: on this date Seoul is at
        // +9, Los Angeles at -8 and Kiritimati at +14 hours. A mismatch ends the whole test
        // program through qFatal.
        if ((zone == "UTC") != (offset == 0)) {
            qFatal("the zone %s is not installed (tzdata)", zone.constData());
        }
    }
    ~ComputerZone() {
        if (m_hadPrevious) {
            qputenv("TZ", m_previous);
        } else {
            // A variable that was not set before is removed again rather than left empty.
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_previous;
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    bool m_hadPrevious;
};

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int millis = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, millis), QTimeZone::utc());
}

// The clock as the system gives it: the same instant in the computer's local time.
QDateTime asLocal(const QDateTime& instant) {
    // The milliseconds since the epoch stay the same and only the wall clock differs. The result
    // depends on the zone in force at the time of the call.
    return QDateTime::fromMSecsSinceEpoch(instant.toMSecsSinceEpoch(), Qt::LocalTime);
}

} // namespace

class TestCouponStatus : public QObject {
    Q_OBJECT

private slots:
    void krNowIsKoreaWallClockInAnyZone_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("korea");

        for (const char* zone : {"UTC", "Asia/Seoul", "America/Los_Angeles", "Pacific/Kiritimati"}) {
            // Korea is nine hours ahead: 15:30:45.999 on 31 December becomes 00:30:45 on 1
            // January. Rounding the fraction instead of dropping it would show 46 seconds.
            QTest::addRow("%s: the year rolls over, the fraction is dropped", zone)
                << QByteArray(zone) << utc(2024, 12, 31, 15, 30, 45, 999) << "2025-01-01 00:30:45";
            // 2025 is not a leap year, so the day after 28 February is 1 March.
            QTest::addRow("%s: the month rolls over", zone)
                << QByteArray(zone) << utc(2025, 2, 28, 15, 0, 1) << "2025-03-01 00:00:01";
            QTest::addRow("%s: same day", zone)
                << QByteArray(zone) << utc(2025, 7, 1, 0, 0, 0) << "2025-07-01 09:00:00";
        }
    }
    void krNowIsKoreaWallClockInAnyZone() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, now);
        QFETCH(QString, korea);
        // Must come before asLocal, which converts with the zone then in force.
        ComputerZone computer(zone);
        const FakeClock clock(asLocal(now));
        const QDateTime kr = krNow(clock);
        QCOMPARE(kr.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), korea);
        // The format above shows no milliseconds, so the dropped fraction is checked separately.
        QCOMPARE(kr.time().msec(), 0);
    }

    void statusLabelAndUsedDate_data() {
        QTest::addColumn<QString>("cpnStat");
        QTest::addColumn<QString>("confDtime");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QDateTime>("now"); // UTC
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("usedDate");

        const QDateTime lastSecondBefore = utc(2025, 2, 28, 14, 59, 59); // 23:59:59 on 28 February in Korea
        const QDateTime boundary = utc(2025, 2, 28, 15, 0, 0);           // 00:00:00 on 1 March in Korea
        const QDateTime secondAfter = utc(2025, 2, 28, 15, 0, 1);
        const QByteArray seoul("Asia/Seoul");

        // The marker is the exact text with a space, in the field that otherwise holds the time of
        // use. It is not a time, so the used date shows a dash.
        QTest::newRow("lapse marker beats a used status") << "UF"
                                                          << "기한 만료"
                                                          << "2025-03-01" << boundary << seoul << "기한만료"
                                                          << "-";
        // The marker also beats the end date, which is decades away here.
        QTest::newRow("lapse marker on an issued coupon not yet ended")
            << "IF"
            << "기한 만료"
            << "2099-01-01" << boundary << seoul << "기한만료"
            << "-";
        // Without the space the text has no special meaning: the status code decides the label,
        // and the text is shown unchanged as the used date.
        QTest::newRow("marker without the space is just a time") << "UF"
                                                                 << "기한만료"
                                                                 << "" << boundary << seoul << "사용완료"
                                                                 << "기한만료";
        QTest::newRow("used") << "UF"
                              << "2025-02-20 10:11:12"
                              << "2025-03-01" << boundary << seoul << "사용완료"
                              << "2025-02-20 10:11:12";
        // The end date has passed by a second, but the label stays: a cancelled issue does not
        // turn into a lapsed coupon.
        QTest::newRow("issue cancelled") << "IC"
                                         << ""
                                         << "2025-03-01" << secondAfter << seoul << "발급취소"
                                         << "-";
        QTest::newRow("unknown code shown as is") << "XX"
                                                  << ""
                                                  << "" << boundary << seoul << "XX"
                                                  << "-";
        // Codes are matched with their case. The end date has passed here too, so an unknown code
        // is not checked for expiry either.
        QTest::newRow("lower-case code is unknown") << "if"
                                                    << ""
                                                    << "2025-03-01" << secondAfter << seoul << "if"
                                                    << "-";
        QTest::newRow("empty code") << ""
                                    << ""
                                    << "" << boundary << seoul << ""
                                    << "-";

        // The end date alone means its first second, Korea time; expired only strictly after it.
        QTest::newRow("23:59:59 the day before") << "IF"
                                                 << ""
                                                 << "2025-03-01" << lastSecondBefore << seoul << "사용가능"
                                                 << "-";
        QTest::newRow("00:00:00 on the day") << "IF"
                                             << ""
                                             << "2025-03-01" << boundary << seoul << "사용가능"
                                             << "-";
        QTest::newRow("00:00:01 on the day") << "IF"
                                             << ""
                                             << "2025-03-01" << secondAfter << seoul << "기한만료"
                                             << "-";
        for (const char* zone : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati"}) {
            // The computer's zone must not matter. In Kiritimati this instant is already 05:00 on
            // 1 March, so comparing the end date with local time would wrongly call the coupon
            // lapsed.
            QTest::addRow("computer in %s, 00:00:00 in Korea", zone)
                << "IF"
                << ""
                << "2025-03-01" << boundary << QByteArray(zone) << "사용가능"
                << "-";
            // In Los Angeles it is still 07:00:01 on 28 February, so a comparison in local time
            // would miss the expiry.
            QTest::addRow("computer in %s, 00:00:01 in Korea", zone)
                << "IF"
                << ""
                << "2025-03-01" << secondAfter << QByteArray(zone) << "기한만료"
                << "-";
        }

        // The written forms, each naming 2025-03-01 00:00:00 in Korea.
        for (const char* written : {"20250301", "2025-03-01T00", "2025-03-01 00:00", "2025-03-01T0000",
                                    "2025-03-01T00:00:00", "20250301T000000", "2025-03-01 00:00:00.000"}) {
            // Each form is tried at the boundary and one second after it. Together the two rows
            // pin the parsed time to the second: an earlier reading fails the first row, a later
            // one the second.
            QTest::addRow("%s at the boundary", written) << "IF"
                                                         << "" << written << boundary << seoul << "사용가능"
                                                         << "-";
            QTest::addRow("%s a second later", written) << "IF"
                                                        << "" << written << secondAfter << seoul << "기한만료"
                                                        << "-";
        }
        QTest::newRow("a fraction counts") << "IF"
                                           << ""
                                           << "2025-03-01T00:00:01.5" << secondAfter << seoul << "사용가능"
                                           << "-";

        // A zone names an instant, compared in Korea time.
        for (const char* written :
             {"2025-02-28T15:00:00Z", "2025-03-01T00:00:00+09:00", "2025-02-28T10:00-0500"}) {
            // All three texts name 15:00 UTC on 28 February; in the last, 10:00 at five hours
            // behind UTC is 15:00.
            QTest::addRow("%s at the boundary", written)
                << "IF"
                << "" << written << boundary << QByteArray("UTC") << "사용가능"
                << "-";
            QTest::addRow("%s a second later", written)
                << "IF"
                << "" << written << secondAfter << QByteArray("UTC") << "기한만료"
                << "-";
        }

        // Offsets beyond what a QTimeZone holds (±14:00) name an instant all the same.
        for (const auto& [written, instant] :
             {std::pair{"2028-02-29T23:00+15:00", utc(2028, 2, 29, 8, 0, 0)},
              std::pair{"2028-02-29T23:00-15:00", utc(2028, 3, 1, 14, 0, 0)},
              std::pair{"2028-02-29T23:00:00-2359", utc(2028, 3, 1, 22, 59, 0)}}) {
            // 2028 is a leap year. 23:00 at +15:00 is 08:00 UTC the same day, at -15:00 it is
            // 14:00 UTC on 1 March, and at -23:59 it is 22:59 UTC on 1 March.
            QTest::addRow("%s at the instant", written) << "IF"
                                                        << "" << written << instant << seoul << "사용가능"
                                                        << "-";
            QTest::addRow("%s a second later", written)
                << "IF"
                << "" << written << instant.addSecs(1) << seoul << "기한만료"
                << "-";
        }

        // Texts that do not parse never expire.
        const QDateTime muchLater = utc(2030, 1, 1, 0, 0, 0);
        // The clock stands in 2030, so a text read as some date in 2025 would give the lapsed
        // label; the usable label shows it was not read. Among the rows are a day that does not
        // exist, hour 24, a date or time with only some of its separators, and trailing text.
        for (const char* written :
             {"", "2025.03.01", "2025-0301", "2025-02-30", "2025-03-01T24:00", "2025-03-01T",
              "2025-03-01T09:3015", "25-03-01", "2025-03-01 00:00:00 KST", "2025/03/01"}) {
            QTest::addRow("\"%s\" does not parse", written)
                << "IF"
                << "" << written << muchLater << seoul << "사용가능"
                << "-";
        }
    }
    void statusLabelAndUsedDate() {
        QFETCH(QString, cpnStat);
        QFETCH(QString, confDtime);
        QFETCH(QString, endDate);
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, zone);
        QFETCH(QString, label);
        QFETCH(QString, usedDate);
        // Set up before asLocal is called below and kept until the end of the row, so the clock
        // and the rules see the same zone.
        ComputerZone computer(zone);
        // A readable end date names a valid instant; an invalid one would compare as some other time.
        if (const auto written = parseIsoDateTime(endDate)) {
            QVERIFY(koreaInstant(*written).isValid());
        }
        CouponInfo coupon;
        coupon.cpnStat = cpnStat;
        coupon.confDtime = confDtime;
        coupon.avalTermEndDt = endDate;
        const FakeClock clock(asLocal(now));

        // The rule gets the time already converted to Korea's wall clock. The used date below
        // takes no time at all: it rests on the coupon's own fields.
        QCOMPARE(couponStatusLabel(coupon, krNow(clock)), label);
        QCOMPARE(couponUsedDate(coupon), usedDate);
    }

    // When the coupon labels next change by themselves: the first whole second past the earliest end of
    // a usable coupon still ahead, and nothing when none is.
    void nextLabelChange_data() {
        QTest::addColumn<QStringList>("coupons"); // "status|end|confDtime"
        QTest::addColumn<QString>("koreaNow");
        QTest::addColumn<QString>("expected"); // Korea time, or empty for none

        QTest::newRow("whole-minute end") << QStringList{"IF|2026-03-01 12:00:00|"} << "2026-03-01 11:59:58"
                                          << "2026-03-01 12:00:01";
        QTest::newRow("at its end, still usable")
            << QStringList{"IF|2026-03-01 12:00:00|"} << "2026-03-01 12:00:00"
            << "2026-03-01 12:00:01";
        QTest::newRow("a date alone ends at its first second")
            << QStringList{"IF|2026-03-02|"} << "2026-03-01 23:00:00"
            << "2026-03-02 00:00:01";
        QTest::newRow("the earliest of several")
            << QStringList{"IF|2026-03-05 09:30:00|", "IF|2026-03-01 18:15:30|", "UF|2026-03-01 13:00:00|"}
            << "2026-03-01 12:00:00"
            << "2026-03-01 18:15:31";
        QTest::newRow("already lapsed") << QStringList{"IF|2026-03-01 12:00:00|"} << "2026-03-01 12:00:01"
                                        << "";
        QTest::newRow("marked lapsed by the server")
            << QStringList{"IF|2026-03-01 12:00:00|기한 만료"} << "2026-03-01 11:00:00"
            << "";
        QTest::newRow("used or cancelled coupons never change")
            << QStringList{"UF|2026-03-01 12:00:00|", "IC|2026-03-01 12:00:00|"} << "2026-03-01 11:00:00"
            << "";
        QTest::newRow("an end that does not parse never lapses")
            << QStringList{"IF|soon|"} << "2026-03-01 11:00:00"
            << "";
    }
    void nextLabelChange() {
        QFETCH(QStringList, coupons);
        QFETCH(QString, koreaNow);
        QFETCH(QString, expected);
        QList<CouponInfo> list;
        for (const QString& row : coupons) {
            const QStringList parts = row.split(u'|');
            CouponInfo coupon;
            coupon.cpnStat = parts[0];
            coupon.avalTermEndDt = parts[1];
            coupon.confDtime = parts[2];
            list.append(coupon);
        }
        const auto korea = [](const QString& text) { return koreaInstant(*parseIsoDateTime(text)); };
        const std::optional<QDateTime> next = nextCouponLabelChange(list, korea(koreaNow));
        if (expected.isEmpty()) {
            QVERIFY(!next);
        } else {
            QVERIFY(next);
            QCOMPARE(next->toMSecsSinceEpoch(), korea(expected).toMSecsSinceEpoch());
            // And the label does turn there, not a second earlier.
            const CouponInfo* first = &list.first();
            for (const CouponInfo& coupon : list) {
                if (coupon.cpnStat == u"IF" && isCouponExpired(coupon.avalTermEndDt, *next)) {
                    first = &coupon;
                }
            }
            QVERIFY(isCouponExpired(first->avalTermEndDt, *next));
            QVERIFY(!isCouponExpired(first->avalTermEndDt, next->addSecs(-1)));
        }
    }

    void rowActionFollowsTheLabel_data() {
        QTest::addColumn<QString>("label");
        // The enum is carried as an int, which spares it a metatype declaration.
        QTest::addColumn<int>("action");
        QTest::newRow("usable") << "사용가능" << int(CouponRowAction::use);
        QTest::newRow("used") << "사용완료" << int(CouponRowAction::cancelUse);
        QTest::newRow("lapsed") << "기한만료" << int(CouponRowAction::none);
        QTest::newRow("issue cancelled") << "발급취소" << int(CouponRowAction::none);
        // The rule expects the label, not the status code: the code of a usable coupon offers no
        // action.
        QTest::newRow("raw code") << "IF" << int(CouponRowAction::none);
    }
    void rowActionFollowsTheLabel() {
        QFETCH(QString, label);
        QFETCH(int, action);
        QCOMPARE(int(couponRowAction(label)), action);
    }
};

STAMPDESK_TEST_MAIN(TestCouponStatus)
#include "test_coupon_status.moc"
