/*
 * Checks the stamp ledger's rules against a real in-memory store: granting stamps, turning them
 * into coupons, using and cancelling coupons, and registering members. Before each test and each
 * data row, init() opens an empty database and registers one member. The tests then act through
 * the ledger and read the result back, either with memberDetail() or straight from the store.
 * Times are passed in as fixed UTC instants, so dates and expiry come out the same on each run.
 * The small helpers at the end build requests and number their orders from one shared counter,
 * which is why a test can name its first grant as orderNo(1).
 */
#include "backoffice/stamp_ledger.h"

#include "backoffice/backoffice_store.h"
#include "backoffice/korea_time.h"

#include "support/test_main.h"

#include <QTest>

// QTest keeps data columns in QVariant, so a type of our own must be declared as a metatype before
// addColumn() and QFETCH can carry it.
Q_DECLARE_METATYPE(StampGrantRequest)
Q_DECLARE_METATYPE(ResultCode)

namespace QTest {
// QCOMPARE calls this to print both codes when they differ. QTest frees the text with delete[], so
// it has to be a qstrdup() copy and not a pointer into the temporary string.
template <> char* toString(const ResultCode& code) {
    return qstrdup(qPrintable(resultCodeText(code) + QLatin1Char(' ') + resultMessage(code)));
}
} // namespace QTest

namespace {

const QString hp = QStringLiteral("01012345678");
// The user id is what a cancelled row later shows in modId. The shop code must match the one in a
// request, or the ledger answers ShopMismatch.
const Actor counter{QStringLiteral("demo"), QStringLiteral("0101")};
const Actor otherShop{QStringLiteral("hongdae01"), QStringLiteral("0102")};
// 10:00 in Korea.
const QDateTime monday(QDate(2026, 12, 14), QTime(1, 0, 0), Qt::UTC);

} // namespace

// QTest runs the private slots as tests, pairs each with the slot of the same name ending in
// _data, and treats init() and cleanup() as hooks around each row. Helpers therefore stay in the
// plain private section, where they are not run as tests.
class StampLedgerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_store = std::make_unique<BackofficeStore>();
        QString error;
        QVERIFY2(m_store->open(QStringLiteral(":memory:"), &error), qPrintable(error));
        // The default settings are the ones the tests below count on: ten stamps to a coupon, and
        // an end date 30 days after issue.
        m_ledger = std::make_unique<StampLedger>(*m_store, LedgerSettings{});
        QCOMPARE(m_ledger->addTempMember(hp, QStringLiteral("PC"), counter, monday).code, ResultCode::Ok);
        // QTest reuses one test object for the whole run, so without this reset orderNo(1) would
        // name the first grant of the first test only.
        m_orders = 0;
    }

    // The ledger was built on *m_store, so it goes first and does not outlive the store.
    void cleanup() {
        m_ledger.reset();
        m_store.reset();
    }

    // Each row lists the grants made in turn, then the stamps left over and the coupons issued.
    // With 30 and then 1, the first grant gives three coupons and leaves 0, and the second leaves
    // 1.
    void tenUsableStampsBecomeOneCoupon_data() {
        QTest::addColumn<QList<int>>("grants");
        QTest::addColumn<int>("stamps");
        QTest::addColumn<int>("coupons");
        QTest::newRow("nine") << QList<int>{4, 5} << 9 << 0;
        QTest::newRow("ten in two grants") << QList<int>{4, 6} << 0 << 1;
        QTest::newRow("twenty-five at once") << QList<int>{25} << 5 << 2;
        QTest::newRow("thirty-one") << QList<int>{30, 1} << 1 << 3;
    }

    void tenUsableStampsBecomeOneCoupon() {
        QFETCH(QList<int>, grants);
        QFETCH(int, stamps);
        QFETCH(int, coupons);
        for (int count : grants)
            QCOMPARE(grant(count).code, ResultCode::Ok);
        const auto detail = m_ledger->memberDetail(hp, {}, monday);
        QCOMPARE(detail->stampCount, stamps);
        QCOMPARE(detail->couponCount, coupons);
        QCOMPARE(detail->coupons.size(), coupons);
        for (const CouponRow& coupon : detail->coupons) {
            QCOMPARE(coupon.cpnStat, QStringLiteral("IF"));
            QCOMPARE(coupon.avalStrtDt, QDate(2026, 12, 14));
            // 30 days after 14 December: 17 days reach 31 December and the other 13 end on 13
            // January.
            QCOMPARE(coupon.avalEndDt, QDate(2027, 1, 13));
        }
    }

    // Five stamps to a coupon and seven days of validity: 11 stamps give 2 coupons and leave 1,
    // and 14 December plus 7 days is the 21st. The second ledger works on the same store, so it
    // finds the member that init() registered.
    void theStampCountsFollowTheSettings() {
        StampLedger fives(*m_store, LedgerSettings{5, 7});
        QCOMPARE(fives.grantStamps(request(11), counter, monday).issuedCoupons, 2);
        const auto detail = fives.memberDetail(hp, {}, monday);
        QCOMPARE(detail->stampCount, 1);
        QCOMPARE(detail->coupons.constFirst().avalEndDt, QDate(2026, 12, 21));
    }

    // 7 + 5 = 12 stamps make one coupon and leave 2. Cancelling the 5 withdraws that coupon, which
    // frees its ten stamps, and takes away the 5: 2 + 10 - 5 = 7. The coupon row stays in the list
    // with status IC and a memo.
    void cancellingAGrantGivesTheOtherStampsBack() {
        grant(7);
        const LedgerOutcome second = grant(5);
        QCOMPARE(second.issuedCoupons, 1);
        QCOMPARE(m_ledger->cancelGrant(orderNo(2), {}, counter, monday.addSecs(60)).code, ResultCode::Ok);

        const auto detail = m_ledger->memberDetail(hp, {}, monday.addSecs(60));
        QCOMPARE(detail->stampCount, 7);
        QCOMPARE(detail->couponCount, 0);
        QCOMPARE(detail->coupons.constFirst().cpnStat, QStringLiteral("IC"));
        QVERIFY(!detail->coupons.constFirst().icMemo.isEmpty());
        QCOMPARE(detail->stamps.constFirst().cnclYn, QStringLiteral("Y"));
        QCOMPARE(detail->stamps.constFirst().modId, QStringLiteral("demo"));
        // Newest first: the cancelled grant of 5, then the grant of 7.
        QCOMPARE(detail->stamps.constFirst().reqStp, 5);
        QCOMPARE(detail->stamps.constLast().reqStp, 7);
    }

    // A coupon that ran out counts as spent just like a used one. 31 days after issue is 14
    // January, one day past the end date.
    void cancellingAGrantIsRefusedOnceItsCouponIsSpent_data() {
        QTest::addColumn<bool>("useTheCoupon");
        QTest::addColumn<qint64>("cancelDaysLater");
        QTest::newRow("coupon used") << true << qint64(1);
        QTest::newRow("coupon lapsed") << false << qint64(31);
    }

    void cancellingAGrantIsRefusedOnceItsCouponIsSpent() {
        QFETCH(bool, useTheCoupon);
        QFETCH(qint64, cancelDaysLater);
        const LedgerOutcome granted = grant(10);
        if (useTheCoupon)
            QCOMPARE(use(granted.issuedCouponNos.value(0), monday.addSecs(3600)).code, ResultCode::Ok);
        const QDateTime later = monday.addDays(cancelDaysLater);
        QCOMPARE(m_ledger->cancelGrant(orderNo(1), {}, counter, later).code, ResultCode::StampsSpentOnCoupon);
        // A refused cancellation must leave the grant row as it was.
        QCOMPARE(m_ledger->memberDetail(hp, {}, later)->stamps.constFirst().cnclYn, QStringLiteral("N"));
    }

    // The two grants add up to 5 stamps, too few for a coupon, so no refusal here can come from
    // spent stamps.
    void grantCancellationRefusals() {
        grant(3);
        const QString otherShopOrder = QStringLiteral("O010200012026121410000");
        QCOMPARE(m_ledger
                     ->grantStamps(
                         StampGrantRequest{StampLedger::brandId, otherShop.shopCd, otherShopOrder, hp, 2, {}},
                         otherShop, monday)
                     .code,
                 ResultCode::Ok);
        QCOMPARE(m_ledger->cancelGrant(QStringLiteral("nope"), {}, counter, monday).code,
                 ResultCode::StampGrantNotFound);
        QCOMPARE(m_ledger->cancelGrant(otherShopOrder, {}, counter, monday).code,
                 ResultCode::StampGrantFromOtherShop);
        QCOMPARE(m_ledger->cancelGrant(orderNo(1), {}, counter, monday).code, ResultCode::Ok);
        QCOMPARE(m_ledger->cancelGrant(orderNo(1), {}, counter, monday).code,
                 ResultCode::StampAlreadyCancelled);
        // The stamp confirmation number finds a grant too.
        const QString confNo = m_ledger->memberDetail(hp, {}, monday)->stamps.constFirst().stpConfNo;
        // With an empty order number the grant is found by its confirmation number. The newest row
        // is the other shop's grant of 2, so that shop has to be the one cancelling.
        QCOMPARE(m_ledger->cancelGrant({}, confNo, otherShop, monday).code, ResultCode::Ok);
    }

    // Each row breaks one rule of an otherwise acceptable request, so the code can only come from
    // that rule. orderNo(1) is the number that grant(9) takes in the test body; calling orderNo()
    // here does not advance the counter.
    void grantRefusalsWriteNothing_data() {
        QTest::addColumn<StampGrantRequest>("request");
        QTest::addColumn<ResultCode>("code");
        const QString order = QStringLiteral("O010100012026121410000099");
        QTest::newRow("other brand")
            << StampGrantRequest{QStringLiteral("00000001"), counter.shopCd, order, hp, 1, {}}
            << ResultCode::InvalidBrand;
        QTest::newRow("other shop")
            << StampGrantRequest{StampLedger::brandId, otherShop.shopCd, order, hp, 1, {}}
            << ResultCode::ShopMismatch;
        QTest::newRow("no stamps")
            << StampGrantRequest{StampLedger::brandId, counter.shopCd, order, hp, 0, {}}
            << ResultCode::InvalidStampCount;
        QTest::newRow("too many")
            << StampGrantRequest{StampLedger::brandId, counter.shopCd, order, hp, 100, {}}
            << ResultCode::InvalidStampCount;
        QTest::newRow("unknown member") << StampGrantRequest{StampLedger::brandId,
                                                             counter.shopCd,
                                                             order,
                                                             QStringLiteral("01000000000"),
                                                             1,
                                                             {}}
                                        << ResultCode::MemberNotFound;
        QTest::newRow("order number used")
            << StampGrantRequest{StampLedger::brandId, counter.shopCd, orderNo(1), hp, 1, {}}
            << ResultCode::DuplicateOrderNo;
    }

    void grantRefusalsWriteNothing() {
        QFETCH(StampGrantRequest, request);
        QFETCH(ResultCode, code);
        // Nine stamps are one short of a coupon, so a request for 1 that slipped through would
        // show up in the rows, the stamp count and the coupons alike.
        grant(9);
        QCOMPARE(m_ledger->grantStamps(request, counter, monday).code, code);
        const auto detail = m_ledger->memberDetail(hp, {}, monday);
        QCOMPARE(detail->stamps.size(), 1);
        QCOMPARE(detail->stampCount, 9);
        QCOMPARE(detail->coupons.size(), 0);
    }

    void aCouponIsUsedOnceAndItsUseCanBeCancelled() {
        const QString cpnNo = grant(10).issuedCouponNos.value(0);
        const LedgerOutcome used = use(cpnNo, monday.addSecs(60));
        QCOMPARE(used.code, ResultCode::Ok);
        QVERIFY(!used.confirmationNo.isEmpty());
        // use() takes a new order number on each call, so this refusal is about the coupon and not
        // about a repeated order.
        QCOMPARE(use(cpnNo, monday.addSecs(120)).code, ResultCode::CouponAlreadyUsed);

        auto coupon = m_store->couponByNo(cpnNo);
        QCOMPARE(coupon->cpnStat, QStringLiteral("UF"));
        // Stored as Korean local time: 01:01:00 UTC is 10:01:00 there.
        QCOMPARE(coupon->confDtime, QStringLiteral("2026-12-14 10:01:00"));
        QCOMPARE(m_ledger->memberDetail(hp, {}, monday)->couponCount, 0);

        // The refused attempt from the other shop must change nothing, since the next call cancels
        // the same use with the same number.
        QCOMPARE(m_ledger->cancelCouponUse({}, used.confirmationNo, otherShop, monday).code,
                 ResultCode::CouponUsedAtOtherShop);
        QCOMPARE(m_ledger->cancelCouponUse({}, used.confirmationNo, counter, monday.addSecs(180)).code,
                 ResultCode::Ok);
        coupon = m_store->couponByNo(cpnNo);
        QCOMPARE(coupon->cpnStat, QStringLiteral("IF"));
        QVERIFY(coupon->confNo.isEmpty());
        // Cancelling the use cleared the confirmation number from the coupon, so the old number no
        // longer finds anything.
        QCOMPARE(m_ledger->cancelCouponUse({}, used.confirmationNo, counter, monday).code,
                 ResultCode::CouponUseNotFound);
        // Used again, it gets a new confirmation number.
        const LedgerOutcome again = use(cpnNo, monday.addSecs(240));
        QCOMPARE(again.code, ResultCode::Ok);
        QVERIFY(again.confirmationNo != used.confirmationNo);
    }

    // The end date is a limit at its Korean midnight, not a full last day. The first row, 14:00
    // UTC, is 23:00 in Korea on 12 January, an hour before that limit.
    void aCouponIsUsableUpToTheFirstSecondOfItsEndDate_data() {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<ResultCode>("code");
        // Issued 2026-12-14 (Korea), end date 2027-01-13 = 2027-01-12 15:00:00 UTC.
        QTest::newRow("the day before")
            << QDateTime(QDate(2027, 1, 12), QTime(14, 0), Qt::UTC) << ResultCode::Ok;
        QTest::newRow("00:00:00 of the end date")
            << QDateTime(QDate(2027, 1, 12), QTime(15, 0), Qt::UTC) << ResultCode::Ok;
        QTest::newRow("00:00:01 of the end date")
            << QDateTime(QDate(2027, 1, 12), QTime(15, 0, 1), Qt::UTC) << ResultCode::CouponExpired;
    }

    void aCouponIsUsableUpToTheFirstSecondOfItsEndDate() {
        QFETCH(QDateTime, at);
        QFETCH(ResultCode, code);
        const QString cpnNo = grant(10).issuedCouponNos.value(0);
        // The count shown and the use itself must agree on the same instant. The count is read
        // first, because a successful use would bring it to 0.
        QCOMPARE(m_ledger->memberDetail(hp, {}, at)->couponCount, code == ResultCode::Ok ? 1 : 0);
        QCOMPARE(use(cpnNo, at).code, code);
    }

    // The second member is registered so that the first refusal means the coupon belongs to
    // someone else, not that the member is unknown.
    void couponUseRefusals() {
        const QString cpnNo = grant(10).issuedCouponNos.value(0);
        QCOMPARE(m_ledger->addTempMember(QStringLiteral("01099998888"), {}, counter, monday).code,
                 ResultCode::Ok);
        QCOMPARE(m_ledger
                     ->useCoupon(CouponUseRequest{StampLedger::brandId, counter.shopCd, QStringLiteral("O1"),
                                                  QStringLiteral("01099998888"), cpnNo},
                                 counter, monday)
                     .code,
                 ResultCode::CouponNotFound);
        QCOMPARE(m_ledger
                     ->useCoupon(CouponUseRequest{StampLedger::brandId, otherShop.shopCd,
                                                  QStringLiteral("O2"), hp, cpnNo},
                                 counter, monday)
                     .code,
                 ResultCode::ShopMismatch);
        // Unlike cancelling the grant, taking back the issued coupon does not return its ten
        // stamps.
        QCOMPARE(m_ledger->cancelCouponIssue(cpnNo, QStringLiteral("잘못 발급"), counter, monday).code,
                 ResultCode::Ok);
        QCOMPARE(use(cpnNo, monday).code, ResultCode::CouponIssueCancelled);
        // The office took the coupon back: its stamps stay spent and its grant cannot be cancelled.
        QCOMPARE(m_ledger->memberDetail(hp, {}, monday)->stampCount, 0);
        QCOMPARE(m_ledger->cancelGrant(orderNo(1), {}, counter, monday).code,
                 ResultCode::StampsSpentOnCoupon);
    }

    void registration_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<ResultCode>("code");
        QTest::newRow("new") << QStringLiteral("01077778888") << ResultCode::Ok;
        QTest::newRow("already registered") << hp << ResultCode::AlreadyRegistered;
        QTest::newRow("ten digits") << QStringLiteral("0101234567") << ResultCode::InvalidPhoneNumber;
        QTest::newRow("twelve digits") << QStringLiteral("010123456789") << ResultCode::InvalidPhoneNumber;
        QTest::newRow("with hyphens") << QStringLiteral("010-1234-5678") << ResultCode::InvalidPhoneNumber;
        QTest::newRow("not a mobile number")
            << QStringLiteral("02123456789") << ResultCode::InvalidPhoneNumber;
        // A pattern's "$" also matches before a final line end: such a member could never be found again.
        QTest::newRow("trailing line end")
            << QStringLiteral("01055556666\n") << ResultCode::InvalidPhoneNumber;
        QTest::newRow("leading line end")
            << QStringLiteral("\n01055556666") << ResultCode::InvalidPhoneNumber;
        QTest::newRow("trailing carriage return")
            << QStringLiteral("01055556666\r") << ResultCode::InvalidPhoneNumber;
        // These are decimal digits to Unicode, so a check such as QChar::isDigit() would accept
        // them; only ASCII digits may pass.
        QTest::newRow("full-width digits")
            << QStringLiteral("０１０５５５５６６６６") << ResultCode::InvalidPhoneNumber;
    }

    void registration() {
        QFETCH(QString, number);
        QFETCH(ResultCode, code);
        const LedgerOutcome outcome = m_ledger->addTempMember(number, QStringLiteral("PC"), counter, monday);
        QCOMPARE(outcome.code, code);
        if (code == ResultCode::Ok) {
            const auto member = m_store->memberByHp(number);
            QCOMPARE(member->mbrSn, outcome.mbrSn);
            QCOMPARE(member->joinType, QStringLiteral("PC"));
            // 01:00 UTC written as Korean local time.
            QCOMPARE(member->regDtime, QStringLiteral("2026-12-14 10:00:00"));
        }
    }

    // When a serial is given, it and the phone number must belong to the same member, and text
    // that is not a number gives no detail. The other tests pass an empty serial and are found by
    // phone number alone.
    void detailNeedsTheMatchingNumberAndSerial() {
        const QString mbrSn = QString::number(m_store->memberByHp(hp)->mbrSn);
        QVERIFY(m_ledger->memberDetail(hp, mbrSn, monday));
        QVERIFY(!m_ledger->memberDetail(QStringLiteral("01000000000"), mbrSn, monday));
        QVERIFY(!m_ledger->memberDetail(hp, QStringLiteral("999"), monday));
        QVERIFY(!m_ledger->memberDetail(hp, QStringLiteral("x"), monday));
    }

private:
    // Pads n with zeros to four digits, so orderNo(1) ends in 0001.
    QString orderNo(int n) const {
        return QStringLiteral("O010100012026121410%1").arg(n, 4, 10, QLatin1Char('0'));
    }

    // The counter goes up before it is used, so the first request gets number 1. Each call takes a
    // number, even if the ledger then refuses the request.
    StampGrantRequest request(int count) {
        return StampGrantRequest{StampLedger::brandId, counter.shopCd, orderNo(++m_orders), hp, count, {}};
    }

    LedgerOutcome grant(int count) { return m_ledger->grantStamps(request(count), counter, monday); }

    LedgerOutcome use(const QString& cpnNo, const QDateTime& at) {
        // Uses draw on the same counter as grants but with the prefix U: after one grant, the
        // first use is U2. A grant made after a use therefore skips a number.
        return m_ledger->useCoupon(CouponUseRequest{StampLedger::brandId, counter.shopCd,
                                                    QStringLiteral("U%1").arg(++m_orders), hp, cpnNo},
                                   counter, at);
    }

    // Declared before the ledger, so that if cleanup() did not run the ledger would still be
    // destroyed first.
    std::unique_ptr<BackofficeStore> m_store;
    std::unique_ptr<StampLedger> m_ledger;
    int m_orders = 0;
};

STAMPDESK_TEST_MAIN(StampLedgerTest)
#include "stamp_ledger_test.moc"
