#include "app/core/tasks/task_outcome.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/progress_button.h"
#include "app/ui/components/search_keypad_panel.h"
#include "app/ui/components/search_results_panel.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/screens/update_required_screen.h"
#include "support/fake_clock.h"
#include "support/scripted_url_opener.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeZone>

#include <memory>

// Every control the member desk adds, as a screen reader finds it: the role and the Korean name it
// announces, the actions it offers, and that its default action does exactly what a click does
// (nothing, where a click does nothing).

namespace {

// Action lists are compared whole, order included, so a control offering both must report press
// before setFocus.
const QString press = QAccessibleActionInterface::pressAction();
const QString setFocus = QAccessibleActionInterface::setFocusAction();

// Fields not set here keep the defaults of StampInfo. The tests vary cnclYn: the "N" grant is
// offered for cancelling, the "Y" grant offers nothing.
StampInfo stamp(QString number, QString cnclYn) {
    StampInfo s;
    s.stpConfNo = std::move(number);
    s.reqStp = 1;
    s.cnclYn = std::move(cnclYn);
    s.regDtime = QStringLiteral("2026-02-20 10:11:12");
    return s;
}

// The status decides what a row does in the tests: "IF" asks about using the coupon, "UF" asks
// about undoing its use, "IC" offers nothing. Of the coupons built here, just the "UF" one is
// given a confDtime.
CouponInfo coupon(QString number, QString stat, QString name, QString confDtime = {}) {
    CouponInfo c;
    c.cpnNo = std::move(number);
    c.cpnStat = std::move(stat);
    c.cpnNm = std::move(name);
    c.confDtime = std::move(confDtime);
    c.avalTermEndDt = QStringLiteral("2026-03-31");
    return c;
}

// Questions are written down and answered "no" at once, as a dismissed dialog would answer.
class LoggingDialogHost : public DialogHost {
public:
    // Keeps a reference, so the log passed in must outlive this host.
    explicit LoggingDialogHost(QStringList& log)
        : m_log(log) {}
    // Title and message are joined as "ask title: message", the form the expected entries in
    // controls_data() use. There is nothing to await, so the entry is written as soon as the
    // question is put, and the false answer means no row action is confirmed.
    QCoro::Task<bool> confirm(QString title, QString message) override {
        m_log << QStringLiteral("ask %1: %2").arg(title, message);
        co_return false;
    }
    // An empty optional stands for no count chosen. Nothing is logged here; the grant button is
    // observed through the panel's onStampEarn callback instead.
    QCoro::Task<std::optional<int>> chooseStampCount() override { co_return std::nullopt; }
    void showSnackBar(QString) override {}

private:
    QStringList& m_log;
};

// The desk's pieces side by side in one window, each writing what it was asked to do to one log.
struct Desk {
    // Declaration order matters. The log comes first because the dialogs and the callbacks write
    // to it, and window comes before the panels that take it as parent. Members are destroyed in
    // reverse, so window deletes its child panels while the log, dialogs and clock they refer to
    // still exist.
    QStringList log;
    LoggingDialogHost dialogs{log};
    // A fixed date before the 2026-03-31 term end that coupon() gives, so the outcome for a usable
    // coupon does not hang on the day the tests run.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(0, 0), QTimeZone::utc())};
    // Shared with the update screen; the test keeps its own handle to read which URLs were asked
    // about.
    std::shared_ptr<ScriptedUrlOpener> opener = std::make_shared<ScriptedUrlOpener>();
    QWidget window;
    // The callbacks capture this, so a Desk has to stay where it was built. Its QWidget member
    // already rules out copying and moving.
    SearchKeypadPanel* keypad =
        new SearchKeypadPanel({.onDigitPressed = [this](const QString& digit) { log << "digit " + digit; },
                               .onClear = [this] { log << "clear"; },
                               .onBackspace = [this] { log << "backspace"; },
                               .onSearch = [this] { log << "search"; }},
                              &window);
    SearchResultsPanel* results =
        new SearchResultsPanel([this](const MemberInfo& member) { log << "open " + member.mbrSn; }, &window);
    // The three row callbacks stay empty because the tests observe a row through the question it
    // puts to the dialog host, and that host answers no.
    MemberDetailPanel* detail = new MemberDetailPanel(dialogs, clock,
                                                      {.onBack = [this] { log << "back"; },
                                                       .onStampEarn = [this] { log << "earn"; },
                                                       .onRefresh = [this] { log << "refresh"; },
                                                       .onCouponUse = [](const CouponInfo&) {},
                                                       .onCouponUseCancel = [](const CouponInfo&) {},
                                                       .onStampCancel = [](const StampInfo&) {}},
                                                      &window);
    ProgressButton* registerButton = new ProgressButton(QStringLiteral("등록"), &window);
    UpdateRequiredScreen* update =
        new UpdateRequiredScreen(QStringLiteral("2.0.1"), QStringLiteral("2.0.2"),
                                 QStringLiteral("https://downloads.example.com/setup.exe"), opener, &window);

    // The state picks one variation: "three digits" enters 123 and passes false for the second
    // keypad input, "earning" sets isEarning, and the empty string gives 1234 with nothing
    // running. An unknown state behaves like the empty one.
    explicit Desk(const QString& state) {
        auto* layout = new QGridLayout(&window);
        layout->addWidget(keypad, 0, 0);
        layout->addWidget(results, 0, 1);
        layout->addWidget(registerButton, 1, 0);
        layout->addWidget(update, 1, 1);
        // Spans both rows of the third column, which alone has a stretch factor and so takes the
        // surplus width for the tables.
        layout->addWidget(detail, 0, 2, 2, 1);
        layout->setColumnStretch(2, 1);
        registerButton->setObjectName(QStringLiteral("registerButton"));
        QObject::connect(registerButton, &QPushButton::clicked, [this] { log << "register"; });
        // Connected before the detail gets its inputs, so opening the initial coupon tab is logged
        // too; the clear at the end of the constructor removes that entry.
        QObject::connect(detail->findChild<QTabBar*>(), &QTabBar::currentChanged,
                         [this](int tab) { log << QStringLiteral("tab %1").arg(tab); });

        keypad->setInputs(QString::fromLatin1(state == "three digits" ? "123" : "1234"),
                          state != "three digits");
        // Two results, one with a phone number and one without, so that both ways of naming a row
        // can be checked. Opening them logs "open M1" and "open M2".
        results->setInputs({.isSearching = false,
                            .hasSearched = true,
                            .results = {{QStringLiteral("01012341234"), QStringLiteral("M1")},
                                        {QString(), QStringLiteral("M2")}},
                            .errorMessage = {}});
        // One record for each case the tables must tell apart: a standing and a cancelled grant,
        // then a usable, a used and an issue-cancelled coupon. The rows in controls_data() address
        // them by position, so reordering these lists changes what "stampTable/1/3" or
        // "couponTable/2/3" refers to.
        MemberDetail shown{
            .stampCount = 7,
            .couponCount = 1,
            .stampLists = {stamp(QStringLiteral("ST1"), QStringLiteral("N")),
                           stamp(QStringLiteral("ST2"), QStringLiteral("Y"))},
            .couponLists = {
                coupon(QStringLiteral("CP1"), QStringLiteral("IF"), QStringLiteral("아메리카노 무료 쿠폰")),
                coupon(QStringLiteral("CP2"), QStringLiteral("UF"), QStringLiteral("라떼 쿠폰"),
                       QStringLiteral("2026-02-21 09:00:00")),
                coupon(QStringLiteral("CP3"), QStringLiteral("IC"), QStringLiteral("취소된 쿠폰"))}};
        detail->setInputs({.member = {QStringLiteral("01012341234"), QStringLiteral("M1")},
                           .detail = shown,
                           .isLoading = false,
                           .isEarning = state == "earning",
                           .errorMessage = {},
                           .initialTabIndex = MemberDetailTabs::couponTab});
        // Clicks are sent to the centre of a cell or row, so the window must be large enough to
        // keep the clicked ones inside their viewports.
        window.resize(1900, 1000);
        window.show();
        // Setting up opened the coupon tab; only what the test does counts.
        log.clear();
    }

    // A control by its place: an objectName, "list/row", "table/row/column", "table/header/column"
    // or "tabBar/tab". What to click for the same control, and where.
    struct Found {
        // Null when the place was not found. The interfaces are owned by Qt's accessibility cache
        // and must not be deleted by a test.
        QAccessibleInterface* iface = nullptr;
        // Null when there is no mouse counterpart to try, as for a whole list, a whole table or a
        // column header. Otherwise the point below is in this widget's own coordinates.
        QWidget* clickOn = nullptr;
        QPoint at;
    };
    // Splits the place at its slashes: the first part is an objectName, the rest are indexes into
    // that widget. For example "couponTable/0/4" finds the table, turns to the coupon tab, and
    // returns the cell in row 0, column 4 with the centre of that cell. Looking up a table place
    // has side effects: it may switch the tab and it empties the log.
    Found find(const QString& place) {
        const QStringList parts = place.split(u'/');
        auto* widget = window.findChild<QWidget*>(parts[0]);
        if (!widget) {
            return {};
        }
        // Queried on the widget itself; cells and headers are then reached from this interface, as
        // a screen reader walks down to them.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (parts.size() == 1) {
            // A click on a list or a table is a click on one of its rows, which have rows of their own.
            const bool container = qobject_cast<QAbstractItemView*>(widget) != nullptr;
            return {iface, container ? nullptr : widget, widget->rect().center()};
        }
        // The name belongs to the tab widget, but the tabs are children of its tab bar, so both
        // the interface and the click point are taken from the bar.
        if (auto* bar = qobject_cast<QTabWidget*>(widget)) {
            const int tab = parts[1].toInt();
            QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar->tabBar());
            return {tabs->child(tab), bar->tabBar(), bar->tabBar()->tabRect(tab).center()};
        }
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        // Tables need the column as well as the row, and sit on tabs where they may be hidden; the
        // list below has neither concern.
        if (auto* table = qobject_cast<QTableView*>(view)) {
            // The table's tab is the one showing, as a person would have it before clicking.
            detail->tabs()->openOn(parts[0] == "stampTable" ? MemberDetailTabs::stampTab
                                                            : MemberDetailTabs::couponTab);
            // Turning to the other tab writes a "tab" entry that is preparation and not the
            // control's own doing. Without this, stampTable places would start with "tab 0" in the
            // log.
            log.clear();
            // Header cells are the table's first accessible children, so the column number serves
            // as the child index: "couponTable/header/3" is child 3.
            if (parts[1] == "header") {
                return {iface->child(parts[2].toInt()), nullptr, {}};
            }
            // The model index supplies the rectangle to click. visualRect() is in viewport
            // coordinates, which is why the viewport and not the table receives the click.
            const QModelIndex index = table->model()->index(parts[1].toInt(), parts[2].toInt());
            return {iface->tableInterface()->cellAt(index.row(), index.column()), table->viewport(),
                    table->visualRect(index).center()};
        }
        // A list is read as a table of one column, so the row is enough.
        const QModelIndex index = view->model()->index(parts[1].toInt(), 0);
        return {iface->tableInterface()->cellAt(index.row(), 0), view->viewport(),
                view->visualRect(index).center()};
    }
};

} // namespace

// Each data row of controls() runs as a test of its own, while the other two slots each walk
// through a sequence.
class TestDeskAccessibility : public QObject {
    Q_OBJECT

private slots:
    // A row gives the desk's state, the place to look up, and what must be found there. An empty
    // "done" asserts that triggering the control leaves the log empty, which is a check in its own
    // right.
    void controls_data() {
        QTest::addColumn<QString>("state"); // how the desk is set up: "", "three digits", "earning"
        QTest::addColumn<QString>("place");
        // Kept as int, and fetched as int in controls(); the type given to QFETCH has to match the
        // column's type.
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("done"); // what the default action (and a click) did

        // Controls listed with this offer a press but no setFocus, such as the keypad keys, rows,
        // cells and tabs. The ordinary push buttons offer both.
        const QStringList button{press};
        const QStringList none;
        QTest::newRow("digit key") << ""
                                   << "keypadKey7" << int(QAccessible::Button) << "숫자 7" << button
                                   << QStringList{"digit 7"};
        QTest::newRow("digit key 0") << ""
                                     << "keypadKey0" << int(QAccessible::Button) << "숫자 0" << button
                                     << QStringList{"digit 0"};
        QTest::newRow("clear key") << ""
                                   << "keypadKeyClear" << int(QAccessible::Button) << "모두 지우기" << button
                                   << QStringList{"clear"};
        QTest::newRow("backspace key") << ""
                                       << "keypadKeyBackspace" << int(QAccessible::Button) << "한 자리 지우기"
                                       << button << QStringList{"backspace"};
        QTest::newRow("search button") << ""
                                       << "searchButton" << int(QAccessible::Button) << "검색"
                                       << QStringList{press, setFocus} << QStringList{"search"};
        // With three digits the search button keeps its role and name but offers no action, and a
        // click on it logs nothing.
        QTest::newRow("search button, three digits")
            << "three digits"
            << "searchButton" << int(QAccessible::Button) << "검색" << none << none;
        // Box numbers count from 0, so digitBox3 holds the last digit of 1234.
        QTest::newRow("digit box") << ""
                                   << "digitBox3" << int(QAccessible::StaticText) << "4" << none << none;

        // The list as a whole can take focus but has nothing to press. find() gives it no click
        // target, so the mouse round is skipped.
        QTest::newRow("results list")
            << ""
            << "searchResultsList" << int(QAccessible::List) << "검색 결과" << QStringList{setFocus} << none;
        QTest::newRow("result row") << ""
                                    << "searchResultsList/0" << int(QAccessible::ListItem) << "01012341234"
                                    << button << QStringList{"open M1"};
        // With an empty number the row is named by a phrase instead, so a screen reader never
        // meets a nameless row; opening it still reports the right member.
        QTest::newRow("result row without a number")
            << ""
            << "searchResultsList/1" << int(QAccessible::ListItem) << "전화번호 없는 회원" << button
            << QStringList{"open M2"};

        QTest::newRow("back") << ""
                              << "backButton" << int(QAccessible::Button) << "검색으로 돌아가기"
                              << QStringList{press, setFocus} << QStringList{"back"};
        QTest::newRow("refresh") << ""
                                 << "refreshButton" << int(QAccessible::Button) << "새로고침"
                                 << QStringList{press, setFocus} << QStringList{"refresh"};
        QTest::newRow("stamp count") << ""
                                     << "stampCountCard" << int(QAccessible::StaticText)
                                     << "사용가능 스탬프 7" << none << none;
        QTest::newRow("coupon count")
            << ""
            << "couponCountCard" << int(QAccessible::StaticText) << "사용가능 쿠폰 1" << none << none;
        QTest::newRow("stamp grant") << ""
                                     << "stampEarnButton" << int(QAccessible::Button) << "스탬프 적립"
                                     << QStringList{press, setFocus} << QStringList{"earn"};
        // While a grant runs the button's name changes to the progress text and its actions
        // disappear, so a second grant cannot be started from here.
        QTest::newRow("stamp grant running")
            << "earning"
            << "stampEarnButton" << int(QAccessible::Button) << "적립 중..." << none << none;
        QTest::newRow("stamp tab") << ""
                                   << "detailTabBar/0" << int(QAccessible::PageTab) << "스탬프" << button
                                   << QStringList{"tab 0"};
        // The desk starts on this tab. Pressing it is offered, but QTabBar emits currentChanged
        // only on a change, so nothing is logged.
        QTest::newRow("coupon tab, selected")
            << ""
            << "detailTabBar/1" << int(QAccessible::PageTab) << "쿠폰" << button << none;

        QTest::newRow("stamp table") << ""
                                     << "stampTable" << int(QAccessible::Table) << "스탬프 내역"
                                     << QStringList{setFocus} << none;
        // The action belongs to the row: pressing the cell in column 0 asks about the whole grant
        // ST1.
        QTest::newRow("standing grant") << ""
                                        << "stampTable/0/0" << int(QAccessible::Cell) << "ST1" << button
                                        << QStringList{"ask 스탬프 취소: ST1 스탬프를 취소하시겠습니까?"};
        QTest::newRow("cancelled grant") << ""
                                         << "stampTable/1/3" << int(QAccessible::Cell) << "Y" << none << none;
        QTest::newRow("coupon header")
            << ""
            << "couponTable/header/3" << int(QAccessible::ColumnHeader) << "상태" << none << none;
        QTest::newRow("usable coupon")
            << ""
            << "couponTable/0/4" << int(QAccessible::Cell) << "아메리카노 무료 쿠폰" << button
            << QStringList{"ask 쿠폰 사용: 아메리카노 무료 쿠폰을 사용하시겠습니까?"};
        // An empty cell has an empty name, yet it still carries its row's action, and the question
        // names the coupon so the user knows which one is meant.
        QTest::newRow("used coupon, its empty last cell")
            << ""
            << "couponTable/1/6" << int(QAccessible::Cell) << "" << button
            << QStringList{"ask 쿠폰 사용 취소: 라떼 쿠폰 쿠폰 사용을 취소하시겠습니까?"};
        QTest::newRow("issue-cancelled coupon")
            << ""
            << "couponTable/2/3" << int(QAccessible::Cell) << "발급취소" << none << none;

        QTest::newRow("register") << ""
                                  << "registerButton" << int(QAccessible::Button) << "등록"
                                  << QStringList{press, setFocus} << QStringList{"register"};
        // The scripted opener records the question in its own list, not in the desk's log;
        // controls() appends it as a "can open" entry.
        QTest::newRow("download") << ""
                                  << "downloadButton" << int(QAccessible::Button) << "최신 버전 다운로드"
                                  << QStringList{press, setFocus}
                                  << QStringList{"can open https://downloads.example.com/setup.exe"};
    }

    // Finds the control, compares role, name and actions, triggers it, then waits for the log to
    // equal "done". The loop gives both rounds the same expectation, which is how the default
    // action is shown to match a click.
    void controls() {
        QFETCH(QString, state);
        QFETCH(QString, place);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, done);

        // Once through the accessibility interfaces, once with the mouse, each on a desk just set up.
        for (const bool throughAccessibility : {true, false}) {
            // A new desk for each round, so the second starts with an empty log and with the tabs
            // as they were at first.
            Desk desk(state);
            QVERIFY(QTest::qWaitForWindowExposed(&desk.window));
            // Desk entries come first and the opener's URLs after them, whatever order they
            // happened in. That suffices for rows that produce only one of the two kinds.
            const auto logged = [&desk] {
                QStringList entries = desk.log;
                for (const QUrl& url : std::as_const(desk.opener->asked)) {
                    entries << "can open " + url.toString();
                }
                return entries;
            };
            Desk::Found found = desk.find(place);
            QVERIFY2(found.iface, qPrintable(place));
            if (throughAccessibility) {
                QCOMPARE(int(found.iface->role()), role);
                QCOMPARE(found.iface->text(QAccessible::Name), name);
                QAccessibleActionInterface* actionable = found.iface->actionInterface();
                // A missing action interface and one with no names count as the same: nothing
                // offered.
                QCOMPARE(actionable ? actionable->actionNames() : QStringList(), actions);
                if (!actionable) {
                    continue;
                }
                // A press where none is offered does nothing.
                actionable->doAction(press);
            } else if (found.clickOn) {
                QTest::mouseClick(found.clickOn, Qt::LeftButton, {}, found.at);
            } else {
                continue;
            }
            // An expected empty log would match at once, before a late callback had a chance to
            // write. The pause gives an unwanted entry time to appear.
            if (done.isEmpty()) {
                QTest::qWait(150);
            }
            // Retries until the lists are equal or the time runs out, so effects that arrive
            // through the event loop are caught. Surplus entries fail the comparison as well.
            QTRY_COMPARE(logged(), done);
        }
    }

    // The detail's tabs say which one shows, and a press on the other turns to it.
    void detailTabsTellWhichShows() {
        Desk desk("");
        QVERIFY(QTest::qWaitForWindowExposed(&desk.window));
        // Collects the name of each tab reported as selected, so comparing with a one-item list
        // proves both that the right tab is selected and that the other is not.
        const auto selected = [&desk] {
            QStringList names;
            for (const int tab : {MemberDetailTabs::stampTab, MemberDetailTabs::couponTab}) {
                QAccessibleInterface* iface = desk.find(QStringLiteral("detailTabBar/%1").arg(tab)).iface;
                if (iface->state().selectable && iface->state().selected)
                    names << iface->text(QAccessible::Name);
            }
            return names;
        };
        QCOMPARE(selected(), QStringList{QStringLiteral("쿠폰")});
        desk.find(QStringLiteral("detailTabBar/%1").arg(MemberDetailTabs::stampTab))
            .iface->actionInterface()
            ->doAction(press);
        QCOMPARE(selected(), QStringList{QStringLiteral("스탬프")});
    }

    // The questions over the window: a modal dialog named by its title and described by its
    // message, answered with its buttons' default action; the stamp count chosen with the wheel's
    // own actions.
    void dialogsAnswerThroughAccessibility() {
        QWidget window;
        // Declared after window, so the host is destroyed before the window it was given.
        WindowDialogHost host(&window, new SnackBarHost(&window));
        window.resize(854, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Successive dialogs use the same object names, "modalCard" for one, so a lookup by name
        // alone could return a widget that is no longer showing. Only a visible match counts; null
        // means there is none.
        const auto shown = [&window](const char* name) -> QWidget* {
            for (QWidget* widget : window.findChildren<QWidget*>(QString::fromLatin1(name))) {
                if (widget->isVisible()) {
                    return widget;
                }
            }
            return nullptr;
        };
        // Checks that the widget is a button with the given name whose first action is press, then
        // presses it. The lambda has to return void, because a failed QCOMPARE leaves it with a
        // bare return, before the press.
        const auto pressOn = [](QWidget* widget, const QString& name) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QCOMPARE(iface->role(), QAccessible::Button);
            QCOMPARE(iface->text(QAccessible::Name), name);
            QCOMPARE(iface->actionInterface()->actionNames().value(0), press);
            iface->actionInterface()->doAction(press);
        };

        // Refuses first and accepts second on the same host, so the second round also shows that a
        // host can ask again after a dismissed question.
        for (const bool yes : {false, true}) {
            // The task stays pending while the dialog is up, so the test can inspect the card and
            // press a button before the answer exists.
            auto answer = startTask(host.confirm(QStringLiteral("쿠폰 사용"),
                                                 QStringLiteral("아메리카노 무료 쿠폰을 사용하시겠습니까?")));
            QWidget* card = shown("modalCard");
            QVERIFY(card);
            QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(card);
            QCOMPARE(dialog->role(), QAccessible::Dialog);
            QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("쿠폰 사용"));
            QCOMPARE(dialog->text(QAccessible::Description),
                     QStringLiteral("아메리카노 무료 쿠폰을 사용하시겠습니까?"));
            QVERIFY(dialog->state().modal);
            pressOn(shown(yes ? "dialogConfirmButton" : "dialogCancelButton"),
                    yes ? QStringLiteral("확인") : QStringLiteral("취소"));
            // The result may be read only once the task is done, hence the wait before the value
            // is dereferenced.
            QTRY_VERIFY(answer->done);
            QCOMPARE(*answer->value, yes);
        }

        auto count = startTask(host.chooseStampCount());
        QVERIFY(shown("stampCountWheel"));
        QAccessibleInterface* wheel = QAccessible::queryAccessibleInterface(shown("stampCountWheel"));
        QCOMPARE(wheel->role(), QAccessible::SpinBox);
        QCOMPARE(wheel->text(QAccessible::Name), QStringLiteral("적립할 스탬프 개수"));
        QCOMPARE(QAccessible::queryAccessibleInterface(shown("modalCard"))->text(QAccessible::Name),
                 QStringLiteral("스탬프 적립"));
        // One increase must move the wheel by exactly one: 2 after the first, so it opened at 1,
        // then 3. Waiting for each value keeps the second step from starting before the first has
        // taken effect.
        wheel->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTRY_COMPARE(wheel->valueInterface()->currentValue().toInt(), 2);
        wheel->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QTRY_COMPARE(wheel->valueInterface()->currentValue().toInt(), 3);
        pressOn(shown("dialogConfirmButton"), QStringLiteral("확인"));
        QTRY_VERIFY(count->done);
        // The dereferenced value is itself an optional, so a chosen count of 3 is compared as an
        // optional holding 3.
        QCOMPARE(*count->value, std::optional<int>(3));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// at the end.
STAMPDESK_APP_TEST_MAIN(TestDeskAccessibility)
#include "test_desk_accessibility.moc"
