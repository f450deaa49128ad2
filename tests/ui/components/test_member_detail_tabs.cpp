#include "app/core/tasks/detached.h"
#include "app/ui/components/member_detail_tabs.h"
#include "support/fake_clock.h"
#include "support/scripted_dialog_host.h"
#include "support/test_main.h"
#include "toolkit/data_table.h"
#include "toolkit/navigation_rail_destination.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTimeZone>

namespace {

// The order number is derived from the stamp number, so "ST1" gets "ORD-ST1". The fixture's cancel
// callback logs the order number, which shows that the whole record reached it and not just the
// text in the first column.
StampInfo stamp(QString number, QString cnclYn, QString regDtime = QStringLiteral("2025-02-20 10:11:12"),
                QString memo = {}) {
    StampInfo s;
    s.stpConfNo = std::move(number);
    s.ordNo = QStringLiteral("ORD-") + s.stpConfNo;
    s.reqStp = 2;
    s.cnclYn = std::move(cnclYn);
    s.memo = std::move(memo);
    s.regDtime = std::move(regDtime);
    return s;
}

// The confirmation number is derived as well: "CP2" gets "CF-CP2", and that is what a cancelled
// use logs. The two memos are separate fields because the table picks one of them to show.
CouponInfo coupon(QString number, QString stat, QString endDate, QString name, QString confDtime = {},
                  QString ifMemo = {}, QString icMemo = {}) {
    CouponInfo c;
    c.cpnNo = std::move(number);
    c.cpnStat = std::move(stat);
    c.avalTermEndDt = std::move(endDate);
    c.cpnNm = std::move(name);
    c.confDtime = std::move(confDtime);
    c.ifCpnMemo = std::move(ifMemo);
    c.icCpnMemo = std::move(icMemo);
    c.confNo = QStringLiteral("CF-") + c.cpnNo;
    return c;
}

// One row for each kind of cancel flag. Only an exact upper-case "N" can be pressed; "Y", a
// lower-case "n" and an empty flag are inert. ST1 also has no date, which the table shows as "-".
const QList<StampInfo> stamps{
    stamp(QStringLiteral("ST1"), QStringLiteral("N"), QString(), QStringLiteral("중복 적립")),
    stamp(QStringLiteral("ST2"), QStringLiteral("Y")),
    stamp(QStringLiteral("ST3"), QStringLiteral("n")),
    stamp(QStringLiteral("ST4"), QString()),
};

// Seen at 03:00 on 1 March 2025, Korea time.
const QList<CouponInfo> coupons{
    coupon(QStringLiteral("CP1"), QStringLiteral("IF"), QStringLiteral("2025-03-31"),
           QStringLiteral("아메리카노 무료 쿠폰"), {}, QStringLiteral("생일 축하 쿠폰 발급"),
           QStringLiteral("취소 메모")),
    coupon(QStringLiteral("CP2"), QStringLiteral("UF"), QStringLiteral("2025-03-31"),
           QStringLiteral("라떼 쿠폰"), QStringLiteral("2025-02-20 10:00:00")),
    coupon(QStringLiteral("CP3"), QStringLiteral("IF"), QStringLiteral("2025-03-01"),
           QStringLiteral("지난 쿠폰")),
    coupon(QStringLiteral("CP4"), QStringLiteral("IC"), QString(), QStringLiteral("취소된 쿠폰"), {}, {},
           QStringLiteral("잘못 발급되어 취소")),
    coupon(QStringLiteral("CP5"), QStringLiteral("UF"), QStringLiteral("2025-02-01"),
           QStringLiteral("만료 쿠폰"), QStringLiteral("기한 만료")),
    coupon(QStringLiteral("CP6"), QStringLiteral("ZZ"), QStringLiteral("2025-03-31"),
           QStringLiteral("이상한 쿠폰")),
    coupon(QStringLiteral("CP7"), QStringLiteral("IF"), QStringLiteral("2025.02.01"),
           QStringLiteral("점 날짜 쿠폰")),
};

// Joins the display text of a row with bars. The last column is empty, so each expected row ends
// in a bar.
QString rowText(const QAbstractItemModel* model, int row) {
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column) {
        cells << model->index(row, column).data().toString();
    }
    return cells.join(u'|');
}

QString headerText(const QAbstractItemModel* model) {
    QStringList labels;
    for (int column = 0; column < model->columnCount(); ++column) {
        labels << model->headerData(column, Qt::Horizontal).toString();
    }
    return labels.join(u'|');
}

struct TabsFixture {
    ScriptedDialogHost dialogs;
    // In UTC this is still 28 February, while in Korea it is already 1 March. CP3, which ends on
    // 2025-03-01, therefore counts as lapsed only if the end dates are read as Korea time.
    FakeClock clock{QDateTime(QDate(2025, 2, 28), QTime(18, 0), QTimeZone::utc())};
    QStringList calls;
    MemberDetailTabs tabs{
        dialogs, clock,
        MemberDetailTabs::Callbacks{
            .onCouponUse = [this](const CouponInfo& c) { calls << "use " + c.cpnNo; },
            .onCouponUseCancel = [this](const CouponInfo& c) { calls << "cancel use " + c.confNo; },
            .onStampCancel = [this](const StampInfo& s) { calls << "cancel stamp " + s.ordNo; },
        }};

    // The clock is set before the lists go in, so that the first status labels are worked out for
    // that time.
    explicit TabsFixture(const QList<StampInfo>& s = stamps, const QList<CouponInfo>& c = coupons,
                         std::optional<QDateTime> now = std::nullopt) {
        if (now) {
            clock.setNow(*now);
        }
        tabs.setLists(s, c);
        tabs.resize(900, 600);
        tabs.show();
    }
    QTableView* table(int tab) const {
        return tabs.findChild<QTableView*>(tab == MemberDetailTabs::stampTab ? "stampTable" : "couponTable");
    }
    // The tab has to be open and exposed before visualRect gives a usable place, and the cell is
    // scrolled into view because a click outside the viewport would miss it. QVERIFY returns from
    // this helper only; the test that called it goes on.
    void clickRow(int tab, int row, int column) {
        tabs.openOn(tab);
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QTableView* view = table(tab);
        view->scrollTo(view->model()->index(row, column));
        const QRect cell = view->visualRect(view->model()->index(row, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// Holds every question open until the test answers it.
class PendingDialogHost : public QObject, public DialogHost {
    Q_OBJECT

public:
    // The title is noted before the coroutine suspends, so a test can read it while the question
    // is still open. Each emit of answered() resumes whatever is waiting on it, and settled then
    // counts the questions that have been resumed.
    QCoro::Task<bool> confirm(QString title, QString) override {
        asked << title;
        const bool yes = co_await qCoro(this, &PendingDialogHost::answered);
        ++settled;
        co_return yes;
    }
    QCoro::Task<std::optional<int>> chooseStampCount() override { co_return std::nullopt; }
    void showSnackBar(QString) override {}

    QStringList asked;
    // Lets a test wait until an answer has been taken in. Without it, a check that nothing was
    // called could pass simply because the answer had not arrived yet.
    int settled = 0;

signals:
    void answered(bool yes);
};

} // namespace

class TestMemberDetailTabs : public QObject {
    Q_OBJECT

private slots:
    void tabsAndTables() {
        TabsFixture f;
        auto* bar = f.tabs.findChild<QTabBar*>();
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->tabText(0), QStringLiteral("스탬프"));
        QCOMPARE(bar->tabText(1), QStringLiteral("쿠폰"));

        const QAbstractItemModel* stampModel = f.table(0)->model();
        QCOMPARE(headerText(stampModel), QStringLiteral("스탬프번호|발행일|발행갯수|취소여부|메모|"));
        QCOMPARE(rowText(stampModel, 0), QStringLiteral("ST1|-|2|N|중복 적립|"));
        QCOMPARE(rowText(stampModel, 2), QStringLiteral("ST3|2025-02-20 10:11:12|2|n||"));
        // The alignment value may carry vertical flags too, so it is masked before the comparison.
        QCOMPARE(stampModel->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
                 Qt::AlignRight);

        const QAbstractItemModel* couponModel = f.table(1)->model();
        QCOMPARE(headerText(couponModel), QStringLiteral("쿠폰번호|사용일|만료일|상태|쿠폰명|메모|"));
        // The status comes from the code and the end date together. CP3 has the code of a usable
        // coupon but its date began three hours ago, so it reads as lapsed; CP5 is lapsed because
        // its use time holds that text, and the text is not shown as a date. CP6 has an unknown
        // code, shown raw. CP7 has a date written with dots, which is shown as it stands and never
        // makes the coupon lapse. CP1 has both memos and shows the issue memo, while the cancelled
        // CP4 shows the cancel memo.
        const QStringList expected{
            "CP1|-|2025-03-31|사용가능|아메리카노 무료 쿠폰|생일 축하 쿠폰 발급|",
            "CP2|2025-02-20 10:00:00|2025-03-31|사용완료|라떼 쿠폰||",
            "CP3|-|2025-03-01|기한만료|지난 쿠폰||",
            "CP4|-|-|발급취소|취소된 쿠폰|잘못 발급되어 취소|",
            "CP5|-|2025-02-01|기한만료|만료 쿠폰||",
            "CP6|-|2025-03-31|ZZ|이상한 쿠폰||",
            "CP7|-|2025.02.01|사용가능|점 날짜 쿠폰||",
        };
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(rowText(couponModel, row), expected[row]);
        }

        // Header labels are heavier than cells; rows have one fixed height.
        for (int tab : {0, 1}) {
            QTableView* view = f.table(tab);
            QVERIFY(view->horizontalHeader()->font().weight() > view->font().weight());
            QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
            QCOMPARE(view->rowHeight(0), MemberDetailTabs::rowHeight);
            QVERIFY(!view->isSortingEnabled());
        }
    }

    void opensOnTheTabAsked_data() {
        QTest::addColumn<int>("tab");
        QTest::newRow("stamps") << 0;
        QTest::newRow("coupons") << 1;
    }
    void opensOnTheTabAsked() {
        QFETCH(int, tab);
        TabsFixture f;
        f.tabs.openOn(tab);
        QCOMPARE(f.tabs.currentIndex(), tab);
        QVERIFY(f.table(tab)->isVisible());
        // With two tabs numbered 0 and 1, 1 - tab is the other one.
        QVERIFY(!f.table(1 - tab)->isVisible());
    }

    // Each tab swaps between table and notice by its own list alone: first the stamps are empty
    // and the coupons are not, then the other way round on the same widget, so the swap is checked
    // in both directions.
    void emptyListsShowTheirNotice() {
        TabsFixture f({}, coupons);
        f.tabs.openOn(0);
        auto* empty = f.tabs.findChild<QLabel*>("stampEmpty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("스탬프 내역이 없습니다"));
        f.tabs.openOn(1);
        QVERIFY(f.table(1)->isVisible());

        f.tabs.setLists(stamps, {});
        QVERIFY(f.tabs.findChild<QLabel*>("couponEmpty")->isVisible());
        QCOMPARE(f.tabs.findChild<QLabel*>("couponEmpty")->text(), QStringLiteral("쿠폰 내역이 없습니다"));
        f.tabs.openOn(0);
        QVERIFY(f.table(0)->isVisible());
    }

    void rowClicksAskAndAnswer_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("answer"); // 1 확인, 0 취소, -1 dismissed (no answer)
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("call");

        // The clicked column varies between rows on purpose of coverage: a press anywhere in the
        // row, even on the empty last column, must ask the same question.
        QTest::newRow("standing grant, 확인") << 0 << 0 << 0 << 1 << "스탬프 취소"
                                              << "ST1 스탬프를 취소하시겠습니까?"
                                              << "cancel stamp ORD-ST1";
        QTest::newRow("standing grant, click on the last column, 취소") << 0 << 0 << 5 << 0 << "스탬프 취소"
                                                                        << "ST1 스탬프를 취소하시겠습니까?"
                                                                        << "";
        QTest::newRow("standing grant, dismissed") << 0 << 0 << 3 << -1 << "스탬프 취소"
                                                   << "ST1 스탬프를 취소하시겠습니까?"
                                                   << "";
        // The inert rows still queue a "yes". If such a row did ask, the answer would go through
        // to a callback, and both the question and the call would fail the test.
        QTest::newRow("cancelled grant is inert") << 0 << 1 << 0 << 1 << ""
                                                  << ""
                                                  << "";
        QTest::newRow("lower-case n is inert") << 0 << 2 << 0 << 1 << ""
                                               << ""
                                               << "";
        QTest::newRow("empty flag is inert") << 0 << 3 << 0 << 1 << ""
                                             << ""
                                             << "";
        QTest::newRow("usable coupon, 확인") << 1 << 0 << 4 << 1 << "쿠폰 사용"
                                             << "아메리카노 무료 쿠폰을 사용하시겠습니까?"
                                             << "use CP1";
        QTest::newRow("usable coupon, dismissed") << 1 << 0 << 0 << -1 << "쿠폰 사용"
                                                  << "아메리카노 무료 쿠폰을 사용하시겠습니까?"
                                                  << "";
        // The word 쿠폰 appears twice in this message because the coupon's name already ends in it
        // and the question adds its own.
        QTest::newRow("used coupon, 확인") << 1 << 1 << 6 << 1 << "쿠폰 사용 취소"
                                           << "라떼 쿠폰 쿠폰 사용을 취소하시겠습니까?"
                                           << "cancel use CF-CP2";
        QTest::newRow("used coupon, 취소") << 1 << 1 << 1 << 0 << "쿠폰 사용 취소"
                                           << "라떼 쿠폰 쿠폰 사용을 취소하시겠습니까?"
                                           << "";
        // CP3 still carries the usable code, so this row shows that the date alone is enough to
        // make a row inert.
        QTest::newRow("lapsed by date is inert") << 1 << 2 << 0 << 1 << ""
                                                 << ""
                                                 << "";
        QTest::newRow("issue cancelled is inert") << 1 << 3 << 0 << 1 << ""
                                                  << ""
                                                  << "";
        // CP5 has the same code as the used CP2, but the lapse text in its use time takes away the
        // offer to cancel the use.
        QTest::newRow("used but marked lapsed is inert") << 1 << 4 << 0 << 1 << ""
                                                         << ""
                                                         << "";
        QTest::newRow("raw code is inert") << 1 << 5 << 0 << 1 << ""
                                           << ""
                                           << "";
        QTest::newRow("unparsable end date stays usable") << 1 << 6 << 2 << 1 << "쿠폰 사용"
                                                          << "점 날짜 쿠폰을 사용하시겠습니까?"
                                                          << "use CP7";
    }
    void rowClicksAskAndAnswer() {
        QFETCH(int, tab);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, call);
        TabsFixture f;
        // An answer of -1 queues nothing, which stands for a dialog closed without a choice; the
        // question must still have been asked.
        if (answer >= 0) {
            f.dialogs.answerNextConfirm(answer == 1);
        }
        f.clickRow(tab, row, column);

        if (title.isEmpty()) {
            QVERIFY(f.dialogs.confirmations.isEmpty());
        } else {
            QCOMPARE(f.dialogs.confirmations.size(), 1);
            QCOMPARE(f.dialogs.confirmations[0].title, title);
            QCOMPARE(f.dialogs.confirmations[0].message, message);
        }
        // An empty call stands for an empty list, so a callback that ran when none was expected
        // fails here as well.
        QCOMPARE(f.calls, call.isEmpty() ? QStringList() : QStringList{call});
        // A press must not leave the row selected, whatever the answer was.
        QVERIFY(f.table(tab)->selectionModel()->selectedIndexes().isEmpty());
    }

    // A usable coupon whose end passes while it is on screen: pressed after its end it offers nothing,
    // as a lapsed coupon; its label turns to "기한만료" when the next minute turns, or when the tabs
    // are shown again.
    void couponLapsingOnScreen_data() {
        QTest::addColumn<QDateTime>("shownAt");
        QTest::addColumn<QString>("endsAt"); // Korea time; the clock is UTC, nine hours behind
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<QString>("then"); // press, minuteTurns, shownAgain

        // Far from the next minute, so only what the row does can change the label.
        const QDateTime midMinute(QDate(2025, 2, 28), QTime(18, 0, 0), QTimeZone::utc());
        // The end, 03:00:30 in Korea, is 18:00:30 on the clock. Forty seconds after 18:00:00 it is
        // 18:00:40: ten seconds past the end and twenty short of the next minute, so a minute tick
        // cannot be what changes the label.
        QTest::newRow("pressed after its end") << midMinute << "2025-03-01 03:00:30" << 40'000 << "press";
        QTest::newRow("shown again after its end")
            << midMinute << "2025-03-01 03:00:30" << 40'000 << "shownAgain";
        // The clock starts at 18:00:59.900, still within the second in which the coupon ends, and
        // it counts as usable there. Another 100 ms makes it exactly 18:01:00, when the minute
        // turns.
        QTest::newRow("the minute turns past its end")
            << QDateTime(QDate(2025, 2, 28), QTime(18, 0, 59, 900), QTimeZone::utc()) << "2025-03-01 03:00:59"
            << 100 << "minuteTurns";
    }
    void couponLapsingOnScreen() {
        QFETCH(QDateTime, shownAt);
        QFETCH(QString, endsAt);
        QFETCH(int, laterMs);
        QFETCH(QString, then);
        const CouponInfo lapsing = coupon(QStringLiteral("CP1"), QStringLiteral("IF"), endsAt,
                                          QStringLiteral("아메리카노 무료 쿠폰"));
        TabsFixture f(stamps, {lapsing}, shownAt);
        f.tabs.openOn(MemberDetailTabs::couponTab);
        QVERIFY(QTest::qWaitForWindowExposed(&f.tabs));
        const QAbstractItemModel* model = f.table(MemberDetailTabs::couponTab)->model();
        // Reads the status cell afresh on each call. The model pointer is taken once, so a change
        // of label has to happen within the same model.
        const auto status = [model] { return model->index(0, 3).data().toString(); };
        QCOMPARE(status(), QStringLiteral("사용가능"));

        if (then == u"press") {
            f.clock.advance(std::chrono::milliseconds(laterMs));
            // Queued although no question is expected, so that one asked by mistake would also
            // show up as a call.
            f.dialogs.answerNextConfirm(true);
            f.clickRow(MemberDetailTabs::couponTab, 0, 0);
            QVERIFY(f.dialogs.confirmations.isEmpty());
            QVERIFY(f.calls.isEmpty());
            // The press itself has to bring the label up to date, not only refuse the action.
            QCOMPARE(status(), QStringLiteral("기한만료"));
        } else if (then == u"shownAgain") {
            // Time passes while the tabs are hidden, so it is the showing that must work out the
            // label again.
            f.tabs.hide();
            f.clock.advance(std::chrono::milliseconds(laterMs));
            f.tabs.show();
            QCOMPARE(status(), QStringLiteral("기한만료"));
        } else {
            f.clock.advance(std::chrono::milliseconds(laterMs));
            // Here nobody touches the tabs, so the label is polled until the change arrives
            // through the event loop.
            QTRY_COMPARE(status(), QStringLiteral("기한만료"));
        }
        // However the lapse was noticed, the row must end up with no action to offer.
        QCOMPARE(f.tabs.findChild<DataTable*>(QStringLiteral("couponTable"))->rowAction(0), QString());
    }

    // A question opened before the coupon's end and answered "확인" after it redeems nothing: the state
    // is decided again when "확인" is pressed, the question closes, and the row shows "기한만료".
    void questionOpenAcrossTheLapse() {
        // Ends on a whole minute in Korea time: 2025-03-01 03:01:00 is 18:01:00 UTC.
        const CouponInfo latte = coupon(QStringLiteral("CP1"), QStringLiteral("IF"),
                                        QStringLiteral("2025-03-01 03:01:00"), QStringLiteral("라떼 쿠폰"));
        PendingDialogHost dialogs;
        FakeClock clock(QDateTime(QDate(2025, 2, 28), QTime(18, 0, 58), QTimeZone::utc()));
        QStringList calls;
        MemberDetailTabs tabs(dialogs, clock,
                              {.onCouponUse = [&calls](const CouponInfo& c) { calls << "use " + c.cpnNo; },
                               .onCouponUseCancel = [](const CouponInfo&) {},
                               .onStampCancel = [](const StampInfo&) {}});
        tabs.setLists({}, {latte});
        tabs.openOn(MemberDetailTabs::couponTab);
        tabs.resize(900, 600);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        auto* view = tabs.findChild<QTableView*>(QStringLiteral("couponTable"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("쿠폰 사용")});

        clock.setNow(QDateTime(QDate(2025, 2, 28), QTime(18, 1, 2), QTimeZone::utc()));
        emit dialogs.answered(true);
        QTRY_COMPARE(dialogs.settled, 1);
        QVERIFY(calls.isEmpty());
        QCOMPARE(view->model()->index(0, 3).data().toString(), QStringLiteral("기한만료"));
    }

    // A coupon's label turns at the first instant it lapses (the first whole second after its end), not
    // at the next minute: here its end is a whole minute, which the minute's own turn does not pass.
    void labelTurnsAtTheFirstLapsedInstant() {
        // Follows the real time from 18:01:00.300 UTC on, as the program's clock does.
        class RunningClock final : public Clock {
        public:
            QDateTime now() const override { return m_start.addMSecs(m_elapsed.elapsed()); }

        private:
            QDateTime m_start{QDate(2025, 2, 28), QTime(18, 1, 0, 300), QTimeZone::utc()};
            QElapsedTimer m_elapsed = [] {
                QElapsedTimer timer;
                timer.start();
                return timer;
            }();
        };
        const CouponInfo latte = coupon(QStringLiteral("CP1"), QStringLiteral("IF"),
                                        QStringLiteral("2025-03-01 03:01:00"), QStringLiteral("라떼 쿠폰"));
        ScriptedDialogHost dialogs;
        RunningClock clock;
        MemberDetailTabs tabs(dialogs, clock, {});
        tabs.setLists({}, {latte});
        tabs.openOn(MemberDetailTabs::couponTab);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const QAbstractItemModel* model = tabs.findChild<QTableView*>(QStringLiteral("couponTable"))->model();
        // 18:01:00 is not later than the end.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("사용가능"));
        QTRY_COMPARE_WITH_TIMEOUT(model->index(0, 3).data().toString(), QStringLiteral("기한만료"), 5000);
        QVERIFY(clock.now() >= QDateTime(QDate(2025, 2, 28), QTime(18, 1, 1), QTimeZone::utc()));
    }

    // Keyboard users open the current row with Return, as a click would.
    void returnAsksForTheCurrentRow() {
        TabsFixture f;
        f.tabs.openOn(1);
        QTableView* view = f.table(1);
        // Row 1 is CP2, a used coupon, so Return has to ask about cancelling its use.
        view->setCurrentIndex(view->model()->index(1, 0));
        f.dialogs.answerNextConfirm(true);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(f.dialogs.confirmations.size(), 1);
        QCOMPARE(f.dialogs.confirmations[0].title, QStringLiteral("쿠폰 사용 취소"));
        QCOMPARE(f.calls, QStringList({"cancel use CF-CP2"}));
    }

    // While a question is open, more clicks (a double-click, a second row) ask nothing more.
    void oneQuestionAtATime() {
        // The hosts and the call list are declared before the tabs and so outlive them; the
        // callbacks hold references to the list.
        PendingDialogHost dialogs;
        FakeClock clock(QDateTime(QDate(2025, 2, 28), QTime(18, 0), QTimeZone::utc()));
        QStringList calls;
        MemberDetailTabs tabs(dialogs, clock,
                              {.onCouponUse = [&](const CouponInfo& c) { calls << c.cpnNo; },
                               .onCouponUseCancel = [&](const CouponInfo& c) { calls << c.cpnNo; },
                               .onStampCancel = [&](const StampInfo& s) { calls << s.stpConfNo; }});
        tabs.setLists(stamps, coupons);
        tabs.resize(900, 600);
        tabs.show();
        tabs.openOn(1);
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        auto* view = tabs.findChild<QTableView*>("couponTable");
        const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
        // Both halves of a double-click end in a click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        // Three clicks on two rows gave one title: the first question was still waiting, so the
        // other clicks were dropped and not kept for later.
        QCOMPARE(dialogs.asked, QStringList({"쿠폰 사용"}));

        emit dialogs.answered(true);
        QTRY_COMPARE(calls, QStringList({"CP1"}));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        // Once the first question is settled, the second row can ask, which shows that the block
        // is lifted after an answer.
        QCOMPARE(dialogs.asked, QStringList({"쿠폰 사용", "쿠폰 사용 취소"}));
        emit dialogs.answered(false);
        // The call list is expected to stay as it was, so the test first waits until the "no" has
        // been taken in; otherwise the next check would prove nothing.
        QTRY_COMPARE(dialogs.settled, 2);
        QCOMPARE(calls, QStringList({"CP1"}));
    }

    // Tabs that go while their question is open call nothing when it is answered: what the callback
    // would reach may have gone with them.
    void tabsGoneBeforeTheAnswer() {
        PendingDialogHost dialogs;
        FakeClock clock(QDateTime(QDate(2025, 2, 28), QTime(18, 0), QTimeZone::utc()));
        QStringList calls;
        // Held by pointer so that the tabs can be destroyed in the middle of the test while the
        // dialog host lives on.
        auto tabs = std::make_unique<MemberDetailTabs>(
            dialogs, clock,
            MemberDetailTabs::Callbacks{.onCouponUse = [&](const CouponInfo& c) { calls << c.cpnNo; },
                                        .onCouponUseCancel = [&](const CouponInfo& c) { calls << c.cpnNo; },
                                        .onStampCancel = [&](const StampInfo& s) { calls << s.stpConfNo; }});
        tabs->setLists(stamps, coupons);
        // The question is started directly and detached, so nothing that goes away with the tabs
        // has to wait for it. It runs up to its first suspension at once, which is why the title
        // can be checked on the next line.
        startDetached(tabs->showStampCancelConfirm(stamps[0]), QStringLiteral("test"));
        QCOMPARE(dialogs.asked, QStringList({"스탬프 취소"}));
        // The coroutine is suspended inside the dialog host at this point. When it resumes, it has
        // to notice that the tabs are gone before it touches them or a callback.
        tabs.reset();
        emit dialogs.answered(true);
        QTRY_COMPARE(dialogs.settled, 1);
        QVERIFY(calls.isEmpty());
    }

    // A member may have thousands of rows: columns fit the first rows only, and the same lists set
    // again keep the rows, the scroll position and the selected tab.
    void longHistories() {
        QList<StampInfo> many;
        for (int i = 0; i < 2000; ++i) {
            // Numbers are padded to five digits, ST00000 to ST01999, so all but the one changed
            // below have the same length.
            many.append(stamp(QStringLiteral("ST%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Y")));
        }
        // Sixteen full-width syllables far down the list are wider than any other number. A column
        // measured over all rows would have to grow for them.
        many[1500].stpConfNo = QString(16, QChar(u'가'));
        TabsFixture f(many, coupons);
        f.tabs.openOn(0);
        QTableView* view = f.table(0);
        QCOMPARE(view->model()->rowCount(), 2000);
        QVERIFY(view->columnWidth(0) < QFontMetrics(view->font()).horizontalAdvance(many[1500].stpConfNo));

        // A scroll value of 20000 can only hold if the table scrolls by pixels; counted in rows,
        // the bar would stop below 2000.
        view->verticalScrollBar()->setValue(20000);
        f.tabs.findChild<QTabBar*>()->setCurrentIndex(1);
        // Equal lists must change nothing: a model reset here would lose the scroll position of
        // the hidden stamp table.
        f.tabs.setLists(many, coupons);
        QCOMPARE(view->verticalScrollBar()->value(), 20000);
        QCOMPARE(f.tabs.currentIndex(), 1);

        f.tabs.openOn(0);
        // Opening a tab, unlike setting the same lists, starts its table at the top again.
        QCOMPARE(view->verticalScrollBar()->value(), 0);
    }

    // The detail view of a window 960 wide (beside the rail) holds the whole coupon table: no
    // horizontal scrolling, the numbers, dates and states in full, the name and the memo sharing
    // what is left. A wider window gives the rest to them as well.
    void couponColumnsFitTheDetail_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::newRow("960, as the demo's coupons") << 960 << "아메리카노 무료 쿠폰"
                                                    << "스탬프 적립 취소로 발급 취소";
        QTest::newRow("960, long name and memo")
            << 960 << "여름 한정 블루베리 요거트 스무디 라지 사이즈 무료 교환 쿠폰"
            << "매장 이벤트 참여 고객 대상으로 발급되었으며 다른 쿠폰과 함께 사용할 수 없음";
        QTest::newRow("1400, long name and memo")
            << 1400 << "여름 한정 블루베리 요거트 스무디 라지 사이즈 무료 교환 쿠폰"
            << "매장 이벤트 참여 고객 대상으로 발급되었으며 다른 쿠폰과 함께 사용할 수 없음";
    }
    void couponColumnsFitTheDetail() {
        QFETCH(int, windowWidth);
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QList<CouponInfo> lapsedAndUsed;
        // Thirty rows are more than 500 pixels of height can hold, so the vertical scroll bar
        // takes its share of the width. That is the tighter case for the columns, and it is
        // checked below before any width is.
        for (int i = 0; i < 30; ++i) {
            lapsedAndUsed.append(coupon(QStringLiteral("CP2026121200%1").arg(i, 4, 10, QLatin1Char('0')),
                                        QStringLiteral("UF"), QStringLiteral("2027-01-11"), name,
                                        QStringLiteral("2026-10-16 19:42:36"), memo));
        }
        TabsFixture f(stamps, lapsedAndUsed);
        // The tabs get what the window leaves beside the navigation rail, not the full window
        // width.
        f.tabs.resize(windowWidth - NavigationRailDestination::itemWidth, 500);
        f.tabs.openOn(MemberDetailTabs::couponTab);
        QVERIFY(QTest::qWaitForWindowExposed(&f.tabs));
        QTableView* view = f.table(MemberDetailTabs::couponTab);
        QVERIFY(view->verticalScrollBar()->isVisible());

        // Column widths settle after the resize through the event loop, so the range is polled; a
        // maximum of 0 means that there is nothing to scroll sideways.
        QTRY_COMPARE(view->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        const QFontMetrics metrics(view->font());
        // The first row is enough here, as the rows differ only in the last digits of the coupon
        // number. The width must cover the text plus the padding on both sides.
        for (int column : {0, 1, 2, 3}) {
            const QString text = view->model()->index(0, column).data().toString();
            QVERIFY2(view->columnWidth(column) >=
                         metrics.horizontalAdvance(text) + 2 * DataTable::cellPadding,
                     qPrintable(text));
        }
        int used = 0;
        for (int column = 0; column < 6; ++column) {
            used += view->columnWidth(column);
        }
        // What the first six columns leave is the width of the seventh, empty one. A negative
        // value would mean that the columns run past the viewport.
        const int left = view->viewport()->width() - used;
        // The last, empty column keeps no more than its minimum: the name and the memo have the rest.
        QVERIFY2(left >= 0 && left <= view->horizontalHeader()->minimumSectionSize(),
                 qPrintable(QString::number(left)));
        // The name and the memo may be cut short when they are long, but neither may be squeezed
        // below this width to make room for the other.
        for (int column : {4, 5}) {
            QVERIFY(view->columnWidth(column) >= DataTable::narrowestFreeText);
        }
    }

    // New rows are fitted only on the tab that shows; the other tab's columns fit its rows, just as
    // well, once it is shown.
    void theOtherTabFitsItsRowsWhenShown() {
        const auto widths = [](const QTableView* view) {
            QList<int> columns;
            for (int column = 0; column < view->model()->columnCount(); ++column) {
                columns << view->columnWidth(column);
            }
            return columns;
        };
        TabsFixture shownFirst;
        shownFirst.tabs.openOn(MemberDetailTabs::stampTab);
        QVERIFY(QTest::qWaitForWindowExposed(&shownFirst.tabs));
        const QList<int> fitted = widths(shownFirst.table(MemberDetailTabs::stampTab));

        TabsFixture f({}, coupons);
        f.tabs.openOn(MemberDetailTabs::couponTab);
        QVERIFY(QTest::qWaitForWindowExposed(&f.tabs));
        f.tabs.setLists(stamps, coupons);
        QCOMPARE(f.table(MemberDetailTabs::stampTab)->model()->rowCount(), stamps.size());
        // As a person turns to it: on the tab bar.
        f.tabs.findChild<QTabBar*>()->setCurrentIndex(MemberDetailTabs::stampTab);
        QCOMPARE(widths(f.table(MemberDetailTabs::stampTab)), fitted);
    }

    void tablesAreReadable() {
        TabsFixture f;
        f.tabs.openOn(0);
        // The table is read through the accessibility interface, as a screen reader would: its own
        // name, the column titles and the cell texts.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(f.table(0));
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("스탬프 내역"));
        QAccessibleTableInterface* cells = table->tableInterface();
        QCOMPARE(cells->rowCount(), 4);
        QCOMPARE(cells->columnDescription(0), QStringLiteral("스탬프번호"));
        QCOMPARE(cells->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("ST1"));
        // Row 1 is ST2, the cancelled stamp, and column 3 holds its cancel flag.
        QCOMPARE(cells->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral("Y"));
    }
};

STAMPDESK_TEST_MAIN(TestMemberDetailTabs)
#include "test_member_detail_tabs.moc"
