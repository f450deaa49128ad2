/*
 * Feeds hand-built MemberDetail values to ApiJson::memberDetail, parses the bytes with
 * QJsonDocument and compares what comes back. Two helpers fill the stamp and coupon rows, and a
 * fixed clock makes the day counts exact. One test varies a free text to check the escaping, one
 * pins keys, types and derived values, and one covers a detail without rows. No server takes part,
 * and the tests share no changing state.
 */
#include "backoffice/api_json.h"

#include "backoffice/stamp_ledger.h"

#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

namespace {

// 10:00 in Korea.
const QDateTime now(QDate(2026, 12, 15), QTime(1, 0, 0), Qt::UTC);

// The idx lies above the signed 32-bit limit of 2147483647, so a serializer that narrows it to int
// fails the comparison of the whole row.
StampGrantRow grant(const QString& memo) {
    return StampGrantRow{.idx = 4000000000LL,
                         .stpConfNo = QStringLiteral("ST20261215000001"),
                         .mbrSn = 7,
                         .ordNo = QStringLiteral("O0101000120261215100000"),
                         .shopCd = QStringLiteral("0101"),
                         .reqStp = 3,
                         .usedStp = 0,
                         .cnclYn = QStringLiteral("N"),
                         .memo = memo,
                         .regDtime = QStringLiteral("2026-12-15 10:00:00"),
                         .regId = QStringLiteral("demo"),
                         .modDtime = {},
                         .modId = {}};
}

// The start is set 30 days before the end, and a use time is filled in for UF alone. An IF row
// therefore leaves it to the serializer what conF_DTIME shows.
CouponRow coupon(const QString& stat, const QDate& end) {
    CouponRow row;
    row.cpnSn = 1;
    row.cpnNo = QStringLiteral("CP20261215000001");
    row.mbrSn = 7;
    row.cpnNm = QStringLiteral("아메리카노 무료 쿠폰");
    row.dscntAmt = 4500;
    row.avalStrtDt = end.addDays(-30);
    row.avalEndDt = end;
    row.cpnStat = stat;
    row.confDtime = stat == QLatin1String("UF") ? QStringLiteral("2026-12-14 09:00:00") : QString();
    row.tradeCnt = 1;
    return row;
}

} // namespace

// The detail answer is written as JSON text directly, without QJsonObject: it must read back as the same
// data.
class ApiJsonTest : public QObject {
    Q_OBJECT

private slots:
    void textsReadBackUnchanged_data() {
        QTest::addColumn<QString>("text");
        // A null QString compares equal to the empty text that the parser returns.
        QTest::newRow("empty") << QString();
        QTest::newRow("Korean") << QStringLiteral("생일 축하 쿠폰 발급");
        QTest::newRow("quotes") << QStringLiteral(R"(a "b")");
        QTest::newRow("backslashes") << QStringLiteral(R"(\c\ \u0041)");
        QTest::newRow("line ends and tab") << QStringLiteral("a\r\nb\tc");
        // 0x7f lies above the 0x20 limit checked below, so it may stand raw in the answer; the
        // other four must be escaped.
        QTest::newRow("other control characters") << QString::fromLatin1("\x01\x08\x0c\x1f\x7f", 5);
        // One NUL character, not an empty text: code that stops at a terminator would lose it.
        QTest::newRow("nul") << QString(QChar(0));
        QTest::newRow("outside the basic plane") << QString::fromUcs4(U"\U0001F600 ok");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b");
    }

    void textsReadBackUnchanged() {
        QFETCH(QString, text);
        MemberDetail detail;
        detail.member = MemberRow{.mbrSn = 7,
                                  .hp = QStringLiteral("01012341234"),
                                  .joinType = QStringLiteral("PC"),
                                  .memo = text,
                                  .regDtime = {},
                                  .regId = {}};
        // Two rows, so that a text which breaks out of its string would also spoil the row after
        // it.
        detail.stamps = {grant(text), grant(QStringLiteral("second"))};
        const QByteArray json = ApiJson::memberDetail(detail, now);
        // Compact JSON has no raw control character anywhere; strict parsers refuse one inside a string.
        QVERIFY(std::none_of(json.cbegin(), json.cend(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        QJsonParseError error{};
        const QJsonObject read = QJsonDocument::fromJson(json, &error).object();
        // Checked before the values, since a failed parse gives an empty object and would
        // otherwise show up only as a wrong memo.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(read.value("memo").toString(), text);
        const QJsonArray stamps = read.value("stampLists").toArray();
        QCOMPARE(stamps.size(), 2);
        QCOMPARE(stamps.at(0).toObject().value("memo").toString(), text);
        QCOMPARE(stamps.at(1).toObject().value("memo").toString(), QStringLiteral("second"));
    }

    void theDetailCarriesEveryKeyWithItsType() {
        MemberDetail detail;
        detail.member = MemberRow{.mbrSn = 7,
                                  .hp = QStringLiteral("01012341234"),
                                  .joinType = QStringLiteral("PC"),
                                  .memo = QStringLiteral("임시회원"),
                                  .regDtime = {},
                                  .regId = {}};
        // The counts are set by hand, not worked out from the rows, but they agree with them: one
        // unused grant of 3 stamps, and one coupon that is neither lapsed nor used.
        detail.stampCount = 3;
        detail.couponCount = 1;
        detail.stamps = {grant({})};
        detail.coupons = {coupon(QStringLiteral("IF"), QDate(2027, 1, 14)),
                          coupon(QStringLiteral("IF"), QDate(2026, 12, 14)),
                          coupon(QStringLiteral("UF"), QDate(2027, 1, 14))};

        const QJsonObject read = QJsonDocument::fromJson(ApiJson::memberDetail(detail, now)).object();
        QCOMPARE(read.value("resultCd"), QJsonValue("0000"));
        QCOMPARE(read.value("resultMsg"), QJsonValue("정상 처리되었습니다."));
        QCOMPARE(read.value("mbrSn"), QJsonValue("7"));
        QCOMPARE(read.value("cell"), QJsonValue("01012341234"));
        QCOMPARE(read.value("stampCount"), QJsonValue(3));
        QCOMPARE(read.value("couponCount"), QJsonValue(1));
        // The six keys checked above plus memo, stampLists and couponLists; an added or dropped
        // key fails here.
        QCOMPARE(read.size(), 9);

        const QJsonObject stamp = read.value("stampLists").toArray().at(0).toObject();
        // The whole object is compared, so an extra key fails too: the row's usedStp is not sent.
        // The serial goes out as text although the row holds a number, while idx and reQ_STP stay
        // numbers.
        QCOMPARE(stamp, (QJsonObject{{"idx", 4000000000LL},
                                     {"stP_CONF_NO", "ST20261215000001"},
                                     {"mbR_SN", "7"},
                                     {"orD_NO", "O0101000120261215100000"},
                                     {"reQ_STP", 3},
                                     {"cncL_YN", "N"},
                                     {"memo", ""},
                                     {"reG_DTIME", "2026-12-15 10:00:00"},
                                     {"reG_ID", "demo"},
                                     {"moD_DTIME", ""},
                                     {"moD_ID", ""}}));

        const QJsonArray coupons = read.value("couponLists").toArray();
        QCOMPARE(coupons.size(), 3);
        const QJsonObject usable = coupons.at(0).toObject();
        QCOMPARE(usable.size(), 23);
        QCOMPARE(usable.value("avaL_TERM_END_DT"), QJsonValue("2027-01-14"));
        // From 15 December to 14 January is 30 days.
        QCOMPARE(usable.value("dday"), QJsonValue(30));
        QCOMPARE(usable.value("dscnT_AMT"), QJsonValue(4500));
        QCOMPARE(usable.value("cpN_TRADE_CNT"), QJsonValue(1));
        QCOMPARE(usable.value("cpN_USE_YN"), QJsonValue("N"));
        QCOMPARE(usable.value("conF_DTIME"), QJsonValue(""));
        QCOMPARE(usable.value("cpN_NM"), QJsonValue("아메리카노 무료 쿠폰"));
        const QJsonObject lapsed = coupons.at(1).toObject();
        // The end date was yesterday, so the day count turns negative. The row's status is still
        // IF; the lapse shows in the text that takes the place of a use time.
        QCOMPARE(lapsed.value("dday"), QJsonValue(-1));
        QCOMPARE(lapsed.value("conF_DTIME"), QJsonValue("기한 만료"));
        const QJsonObject used = coupons.at(2).toObject();
        QCOMPARE(used.value("cpN_USE_YN"), QJsonValue("Y"));
        QCOMPARE(used.value("conF_DTIME"), QJsonValue("2026-12-14 09:00:00"));
    }

    void emptyListsAreEmptyArrays() {
        MemberDetail detail;
        const QJsonObject read = QJsonDocument::fromJson(ApiJson::memberDetail(detail, now)).object();
        // A key left out would read as undefined and fail isArray(), so an empty list must still
        // be written.
        QVERIFY(read.value("stampLists").isArray());
        QVERIFY(read.value("stampLists").toArray().isEmpty());
        QVERIFY(read.value("couponLists").isArray());
        QVERIFY(read.value("couponLists").toArray().isEmpty());
    }
};

STAMPDESK_TEST_MAIN(ApiJsonTest)
#include "api_json_test.moc"
