#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/window/window_fit.h"
#include "app/platform/qt_window_manager.h"
#include "app/ui/components/digit_display.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/search_keypad_panel.h"
#include "app/ui/components/search_results_panel.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/natural_height_frame.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QByteArray twoMembers =
    R"({"memberInfos":[{"cell":"01012341234","mbrSn":"M1"},{"cell":"01098761234","mbrSn":"M2"}]})";

// A member with one row of each kind: an active and a cancelled grant; a usable, a used and an
// issue-cancelled coupon. The fixture's clock stands at 2026-03-01 18:00 in Korea.
const QByteArray detailOfA = R"({
    "stampCount": 7, "couponCount": 1,
    "stampLists": [
        {"stP_CONF_NO": "ST1", "orD_NO": "O1", "reQ_STP": 2, "cncL_YN": "N", "reG_DTIME": "2026-02-01 10:00:00"},
        {"stP_CONF_NO": "ST2", "orD_NO": "O2", "reQ_STP": 1, "cncL_YN": "Y", "memo": "중복 적립"}
    ],
    "couponLists": [
        {"cpN_NO": "CP1", "cpN_NM": "아메리카노 무료 쿠폰", "cpN_STAT": "IF", "avaL_TERM_END_DT": "2026-12-31"},
        {"cpN_NO": "CP2", "cpN_NM": "라떼 쿠폰", "cpN_STAT": "UF", "conF_NO": "CF2", "conF_DTIME": "2026-02-20 12:00:00"},
        {"cpN_NO": "CP3", "cpN_NM": "취소된 쿠폰", "cpN_STAT": "IC", "iC_CPN_MEMO": "잘못 발급되어 취소"}
    ]
})";

const QString couponUsePath = QStringLiteral("/api/Coupon/CouponUse");
const QByteArray accepted = R"({"resultCd":"0000","resultMsg":"정상 처리되었습니다."})";

// Member A with `stampCount` stamps and one coupon, CP1, usable ("IF") or redeemed ("UF").
QByteArray detailOfAWith(int stampCount, const char* cp1Status) {
    return QStringLiteral(R"({"stampCount": %1, "couponCount": 1, "stampLists": [], "couponLists": [
        {"cpN_NO": "CP1", "cpN_NM": "아메리카노 무료 쿠폰", "cpN_STAT": "%2", "conF_NO": "CF1",
         "avaL_TERM_END_DT": "2026-12-31"}]})")
        .arg(stampCount)
        .arg(QString::fromLatin1(cp1Status))
        .toUtf8();
}

// The program's window as the root makes it: the screen inside, questions as overlays over the
// window, its size through the real window manager. Signed in, unless told otherwise.
QAccessibleInterface* accessibleOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// What a screen reader finds on a control: its role, its name, and a first (default) action that
// is a press, when it has one.
QString describe(QWidget* widget) {
    QAccessibleInterface* iface = accessibleOf(widget);
    if (!iface) {
        return QStringLiteral("(none)");
    }
    QString text = QStringLiteral("%1 \"%2\"").arg(iface->role()).arg(iface->text(QAccessible::Name));
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        if (actions->actionNames().value(0) == QAccessibleActionInterface::pressAction()) {
            text += QStringLiteral(" press");
        }
    }
    return text;
}

QString describe(QAccessible::Role role, const QString& name, bool press) {
    return QStringLiteral("%1 \"%2\"").arg(role).arg(name) + (press ? QStringLiteral(" press") : QString());
}

void pressThroughAccessibility(QWidget* widget) {
    QAccessibleActionInterface* actions = accessibleOf(widget)->actionInterface();
    actions->doAction(actions->actionNames().value(0));
}

// Counts the paint events of the widgets it watches.
struct PaintCount : QObject {
    int paints = 0;
    int watched = 0;
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        ++watched;
    }
    bool eventFilter(QObject* watchedObject, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watchedObject, event);
    }
};

struct ScreenFixture {
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    QWidget window;
    SnackBarHost* snackBars = new SnackBarHost(&window);
    WindowDialogHost dialogs{&window, snackBars};
    QtWindowManager windowManager{&window};
    WindowFit windowFit{windowManager};
    MemberSearchScreen* screen = nullptr;

    explicit ScreenFixture(std::optional<QString> initialDigits = std::nullopt,
                           QSize size = QSize(854, 640)) {
        app.storeSession(AppFixture::validToken());
        container = app.makeContainer(server.baseUrl());
        [&] { QTRY_COMPARE_WITH_TIMEOUT(auth()->state().status, AuthStatus::authenticated, 5000); }();
        window.setMinimumSize(534, 400);
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new MemberSearchScreen(services(), std::move(initialDigits));
        layout->addWidget(screen);
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        outerHeight = windowManager.bounds().height();
    }
    // The window's height with its frame (sizes through the window manager are outer sizes).
    qreal outerHeight = 0;

    ScreenServices services() {
        return ScreenServices{
            .auth = *auth(),
            .members = *container->memberServiceProvider(),
            .desk = container->memberDesk(),
            .windowFit = windowFit,
            .clock = app.clock,
            .dialogs = dialogs,
            .versionQuery = container->versionQuery(),
        };
    }
    AuthNotifier* auth() const { return container->authProvider(); }
    MemberSearchScreenState* state() const { return screen->state(); }

    template <typename T = QWidget> T* find(const QString& name) const {
        T* found = window.findChild<T*>(name);
        if (!found) {
            qWarning("no %s", qPrintable(name));
        }
        return found;
    }
    void press(const QString& keys) {
        for (const QChar key : keys) {
            const QString name = key == u'<'   ? QStringLiteral("keypadKeyBackspace")
                                 : key == u'C' ? QStringLiteral("keypadKeyClear")
                                               : QStringLiteral("keypadKey") + key;
            QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton);
        }
    }
    QPushButton* searchButton() const { return find<QPushButton>(QStringLiteral("searchButton")); }
    QListView* rows() const { return find<QListView>(QStringLiteral("searchResultsList")); }
    SearchResultsPanel* results() const {
        return find<SearchResultsPanel>(QStringLiteral("searchResultsPanel"));
    }
    MemberDetailPanel* detail() const { return find<MemberDetailPanel>(QStringLiteral("memberDetailPanel")); }
    ModalOverlay* overlay() const { return window.findChild<ModalOverlay*>(QStringLiteral("modalOverlay")); }
    QString overlayText(const char* label) const {
        return overlay()->findChild<QLabel*>(QString::fromLatin1(label))->text();
    }

    void clickRow(int row) {
        QListView* list = rows();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    QPoint tableRow(const char* table, int row) const {
        auto* view = find<QTableView>(QString::fromLatin1(table));
        return view->visualRect(view->model()->index(row, 0)).center();
    }
    void clickTableRow(const char* table, int row) {
        QTest::mouseClick(find<QTableView>(QString::fromLatin1(table))->viewport(), Qt::LeftButton, {},
                          tableRow(table, row));
    }
    // Searches "1234" with two members found and opens the first, with its detail answered.
    void openFirstMember(const QByteArray& detail = detailOfA) {
        searchTwoMembers();
        server.enqueue(ScriptedReply::json(200, detail));
        clickRow(0);
        [&] { QTRY_COMPARE(this->detail()->body(), MemberDetailPanel::Body::tabs); }();
    }
    void searchTwoMembers() {
        server.enqueue(ScriptedReply::json(200, twoMembers));
        press(QStringLiteral("1234"));
        QTest::mouseClick(searchButton(), Qt::LeftButton);
        [&] { QTRY_COMPARE(results()->view(), SearchResultsPanel::View::results); }();
    }
    // Answers the open question over the window with "확인".
    void confirm() {
        [&] { QVERIFY(overlay() && overlay()->isVisible()); }();
        QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                          Qt::LeftButton);
        [&] { QTRY_VERIFY(!overlay()); }();
    }
    // Released answers are already on their sockets; one more call, made and answered after them,
    // comes back only once the client has handled them. Only with no reply left in the queue.
    void passTheHeldAnswers() {
        [&] { QCOMPARE(server.pendingReplies(), 0); }();
        server.enqueue(ScriptedReply::json(200, "{}"));
        QCoro::waitFor(container->memberServiceProvider()->searchMember(QStringLiteral("0000"),
                                                                        AppFixture::validToken()));
    }
    qsizetype requestsTo(const QString& path) const {
        return std::ranges::count_if(server.requests(),
                                     [&](const RecordedRequest& request) { return request.path() == path; });
    }
    QString couponStatus(int row) const {
        return find<QTableView>(QStringLiteral("couponTable"))->model()->index(row, 3).data().toString();
    }
    // What staff at the counter do whenever the tabs offer CP1 as usable: redeem it, the call held.
    void redeemIfOffered() {
        if (detail()->body() != MemberDetailPanel::Body::tabs ||
            couponStatus(0) != QStringLiteral("사용가능")) {
            return;
        }
        const qsizetype held = server.heldReplies();
        server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
        clickTableRow("couponTable", 0);
        confirm();
        [&] { QTRY_COMPARE(server.heldReplies(), held + 1); }();
        [&] { QCOMPARE(server.requests().last().path(), couponUsePath); }();
    }
};

// The home shell with its top bar, signed in against the given server.
struct ShellFixture {
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    QWidget window;
    SnackBarHost* snackBars = new SnackBarHost(&window);
    WindowDialogHost dialogs{&window, snackBars};
    HomeScreen* home = nullptr;

    explicit ShellFixture(const ScriptedServer& server) {
        app.storeSession(AppFixture::validToken());
        container = app.makeContainer(server.baseUrl());
        [&] { QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated); }();
        home = new HomeScreen(ScreenServices{.auth = *container->authProvider(),
                                             .members = *container->memberServiceProvider(),
                                             .desk = container->memberDesk(),
                                             .windowFit = container->windowFit(),
                                             .clock = app.clock,
                                             .dialogs = dialogs,
                                             .versionQuery = container->versionQuery()},
                              &window);
        (new QVBoxLayout(&window))->addWidget(home);
        window.resize(854, 640);
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
    }
};

} // namespace

class TestMemberSearchScreen : public QObject {
    Q_OBJECT

private slots:
    // The search view at the window's start-up size: the keypad side takes two fifths, then a 1-wide
    // divider, then the results; the column's parts at their natural sizes, centred.
    void searchViewLayout() {
        ScreenFixture f;
        auto* area = f.find<NaturalHeightFrame>(QStringLiteral("keypadArea"));
        auto* panel = f.find<SearchKeypadPanel>(QStringLiteral("keypadPanel"));
        const int width = f.screen->width();
        QVERIFY(qAbs(area->width() - (width - 1) * 2 / 5) <= 1);
        QCOMPARE(f.results()->x(), area->width() + 1);
        QCOMPARE(f.results()->width(), width - 1 - area->width());
        QCOMPARE(f.searchButton()->size(), QSize(232, 48));
        QCOMPARE(f.find(QStringLiteral("numberKeypad"))->size(), QSize(232, 256));
        QCOMPARE(f.find(QStringLiteral("digitDisplay"))->size(), QSize(228, 56));
        QCOMPARE(f.find<QLabel>(QStringLiteral("searchTitle"))->text(), QStringLiteral("회원검색"));
        QCOMPARE(f.find<QLabel>(QStringLiteral("searchPrompt"))->text(),
                 QStringLiteral("전화번호 뒷자리 4자리를 입력하세요"));
        // Centred both ways in its area.
        QCOMPARE(panel->height(), area->contentHeight());
        QVERIFY(qAbs(panel->y() * 2 + panel->height() - area->height()) <= 1);
        const QRect button = f.searchButton()->geometry();
        QVERIFY(qAbs(button.center().x() - panel->width() / 2) <= 1);
        QCOMPARE(f.results()->view(), SearchResultsPanel::View::idle);
    }

    // Keys on screen reach the digits; four enable "검색"; the search lists the rows; a key press
    // clears them again.
    void keypadToRows() {
        ScreenFixture f;
        f.press(QStringLiteral("12<23"));
        auto* digits = f.find<DigitDisplay>(QStringLiteral("digitDisplay"));
        QCOMPARE(digits->digits(), QStringLiteral("123"));
        QVERIFY(!f.searchButton()->isEnabled());
        f.press(QStringLiteral("45"));
        QCOMPARE(digits->digits(), QStringLiteral("1234"));
        QVERIFY(f.searchButton()->isEnabled());

        f.server.enqueue(ScriptedReply::json(200, twoMembers).heldUntilReleased());
        QTest::mouseClick(f.searchButton(), Qt::LeftButton);
        QCOMPARE(f.results()->view(), SearchResultsPanel::View::loading);
        QVERIFY(!f.searchButton()->isEnabled());
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.server.lastBody(), QByteArray(R"({"hp":"1234","mbrSn":""})"));
        f.server.releaseHeld();
        QTRY_COMPARE(f.results()->view(), SearchResultsPanel::View::results);
        QCOMPARE(f.rows()->model()->rowCount(), 2);
        QCOMPARE(f.rows()->model()->index(1, 0).data().toString(), QStringLiteral("01098761234"));
        QVERIFY(f.searchButton()->isEnabled());

        f.press(QStringLiteral("C"));
        QCOMPARE(digits->digits(), QString());
        QCOMPARE(f.results()->view(), SearchResultsPanel::View::idle);

        f.server.enqueue(ScriptedReply::json(200, R"({"memberInfos":[]})"));
        f.press(QStringLiteral("5678"));
        QTest::mouseClick(f.searchButton(), Qt::LeftButton);
        QTRY_COMPARE(f.results()->view(), SearchResultsPanel::View::empty);
        f.press(QStringLiteral("<"));
        QCOMPARE(f.results()->view(), SearchResultsPanel::View::idle);

        f.server.enqueue(ScriptedReply::json(503, "{}"));
        f.press(QStringLiteral("9"));
        QTest::mouseClick(f.searchButton(), Qt::LeftButton);
        QTRY_COMPARE(f.results()->view(), SearchResultsPanel::View::error);
        QCOMPARE(
            f.find(QStringLiteral("searchError"))->findChild<QLabel*>(QStringLiteral("noticeText"))->text(),
            QStringLiteral("서버 오류가 발생했습니다. (503)"));
    }

    // A search changes nothing that the keypad shows: neither a key nor a digit box is drawn again
    // while it runs or when its rows come (the focus that "검색" parks on the panel and takes back
    // included), so the frames of a search draw only the results.
    void searchDrawsTheKeypadNoMore() {
        ScreenFixture f;
        f.press(QStringLiteral("1234"));
        f.searchButton()->setFocus(Qt::MouseFocusReason);
        QTest::qWait(50);
        PaintCount keypad;
        for (QWidget* drawn : f.find(QStringLiteral("digitDisplay"))->findChildren<QWidget*>()) {
            keypad.watch(drawn);
        }
        keypad.watch(f.find(QStringLiteral("keypadKey9")));

        f.server.enqueue(ScriptedReply::json(200, twoMembers).heldUntilReleased());
        QTest::mouseClick(f.searchButton(), Qt::LeftButton);
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QTest::qWait(50);
        f.server.releaseHeld();
        QTRY_COMPARE(f.results()->view(), SearchResultsPanel::View::results);
        QTRY_COMPARE(QApplication::focusWidget(), f.searchButton());
        QTest::qWait(50);
        QCOMPARE(keypad.paints, 0);
        QVERIFY(keypad.watched > 1);
    }

    // A row opens the member: the detail fills the area on the coupon tab, with the counts and both
    // tables, and the window widens to 960. Back brings the search back as it was and gives the
    // normal minimum size back.
    void openAndBack() {
        ScreenFixture f;
        f.server.enqueue(ScriptedReply::json(200, twoMembers));
        f.press(QStringLiteral("1234"));
        QTest::mouseClick(f.searchButton(), Qt::LeftButton);
        QTRY_COMPARE(f.results()->view(), SearchResultsPanel::View::results);

        f.server.enqueue(ScriptedReply::json(200, detailOfA).heldUntilReleased());
        f.clickRow(0);
        QVERIFY(f.detail()->isVisible());
        QVERIFY(!f.find(QStringLiteral("searchView"))->isVisible());
        QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::loading);
        QCOMPARE(f.find<QLabel>(QStringLiteral("memberCell"))->text(), QStringLiteral("01012341234"));
        QCOMPARE(f.windowManager.bounds().size(), QSizeF(960, f.outerHeight));
        QCOMPARE(f.windowManager.minimumSize(), QSizeF(960, f.outerHeight));
        QCOMPARE(f.detail()->geometry(), f.screen->rect());
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.server.lastBody(), QByteArray(R"({"hp":"01012341234","mbrsn":"M1"})"));
        f.server.releaseHeld();

        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"))->currentIndex(), 1);
        QCOMPARE(f.find(QStringLiteral("stampCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 스탬프 7"));
        QCOMPARE(f.find(QStringLiteral("couponCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 쿠폰 1"));
        QCOMPARE(f.find<QTableView>(QStringLiteral("stampTable"))->model()->rowCount(), 2);
        auto* coupons = f.find<QTableView>(QStringLiteral("couponTable"));
        QCOMPARE(coupons->model()->rowCount(), 3);
        QCOMPARE(coupons->model()->index(0, 3).data().toString(), QStringLiteral("사용가능"));
        QCOMPARE(coupons->model()->index(1, 3).data().toString(), QStringLiteral("사용완료"));

        QTest::mouseClick(f.find<QWidget>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(f.find(QStringLiteral("searchView"))->isVisible());
        QCOMPARE(f.results()->view(), SearchResultsPanel::View::results);
        QCOMPARE(f.rows()->model()->rowCount(), 2);
        QCOMPARE(f.find<DigitDisplay>(QStringLiteral("digitDisplay"))->digits(), QStringLiteral("1234"));
        QCOMPARE(f.windowManager.minimumSize(), QSizeF(534, 400));
        QCOMPARE(f.windowManager.bounds().size(), QSizeF(960, f.outerHeight));
    }

    // Refresh reopens the tabs on the screen's tab, not on the one switched to by hand.
    void refreshReopensOnTheScreensTab() {
        ScreenFixture f;
        f.openFirstMember();
        auto* tabBar = f.find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"));
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
        QCOMPARE(tabBar->currentIndex(), 0);

        f.server.enqueue(ScriptedReply::json(200, detailOfA).heldUntilReleased());
        QTest::mouseClick(f.find(QStringLiteral("refreshButton")), Qt::LeftButton);
        QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::loading);
        QVERIFY(!f.find(QStringLiteral("refreshButton"))->isVisible());
        QTRY_COMPARE(f.server.heldReplies(), 1);
        f.server.releaseHeld();
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(tabBar->currentIndex(), 1);
    }

    // A click on an actionable row opens the program's own confirmation over the window; a click on an
    // inert row opens nothing; "취소" and the backdrop close it.
    void rowsOpenTheRealConfirmation() {
        ScreenFixture f;
        f.openFirstMember();
        f.clickTableRow("couponTable", 2); // issue-cancelled: inert
        QVERIFY(!f.overlay());

        f.clickTableRow("couponTable", 0);
        QVERIFY(f.overlay() && f.overlay()->isVisible());
        QCOMPARE(f.overlay()->geometry(), f.window.rect());
        QCOMPARE(f.overlayText("modalTitle"), QStringLiteral("쿠폰 사용"));
        QCOMPARE(f.overlayText("modalMessage"), QStringLiteral("아메리카노 무료 쿠폰을 사용하시겠습니까?"));
        QTest::mouseClick(f.overlay()->findChild<QPushButton*>(QStringLiteral("dialogCancelButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(!f.overlay());

        f.clickTableRow("couponTable", 1);
        QCOMPARE(f.overlayText("modalTitle"), QStringLiteral("쿠폰 사용 취소"));
        QCOMPARE(f.overlayText("modalMessage"), QStringLiteral("라떼 쿠폰 쿠폰 사용을 취소하시겠습니까?"));
        QTRY_VERIFY(f.overlay()->takesBackdropPresses());
        QTest::mouseClick(f.overlay(), Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!f.overlay());

        auto* tabBar = f.find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"));
        QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(0).center());
        f.clickTableRow("stampTable", 1); // cancelled grant: inert
        QVERIFY(!f.overlay());
        f.clickTableRow("stampTable", 0);
        QCOMPARE(f.overlayText("modalTitle"), QStringLiteral("스탬프 취소"));
        QCOMPARE(f.overlayText("modalMessage"), QStringLiteral("ST1 스탬프를 취소하시겠습니까?"));
        // "확인" cancels the grant: the tabs give way to the loading view, the outcome shows in
        // the window's snack bar, and the tabs come back on the stamp tab (the screen's tab was the
        // coupon tab until then).
        f.server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})").heldUntilReleased());
        f.server.enqueue(ScriptedReply::json(200, detailOfA));
        QTest::mouseClick(f.overlay()->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::loading);
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.server.lastBody(), QByteArray(R"({"order_no":"O1","conf_no":""})"));
        f.server.releaseHeld();
        QTRY_COMPARE(f.snackBars->currentMessage(), QStringLiteral("스탬프가 취소되었습니다."));
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"))->currentIndex(), 0);
    }

    // A double-click on a row opens the confirmation with its first click; its second press, on the
    // backdrop, leaves the question open.
    void doubleClickOnARowKeepsTheQuestionOpen() {
        ScreenFixture f;
        f.openFirstMember();
        auto* table = f.find<QTableView>(QStringLiteral("couponTable"));
        const QPoint row = f.tableRow("couponTable", 0);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row);
        QVERIFY(f.overlay() && f.overlay()->isVisible());
        // The second press lands where the row was, now under the backdrop.
        const QPoint underBackdrop = f.overlay()->mapFromGlobal(table->viewport()->mapToGlobal(row));
        QTest::mouseDClick(f.overlay(), Qt::LeftButton, {}, underBackdrop);
        QTest::mouseRelease(f.overlay(), Qt::LeftButton, {}, underBackdrop);
        QCoreApplication::processEvents();
        QVERIFY(f.overlay() && f.overlay()->isVisible());
        QCOMPARE(f.overlayText("modalTitle"), QStringLiteral("쿠폰 사용"));
    }

    // A redemption holds the tabs back until its own refetch: no detail answer that lands meanwhile,
    // nor one of a fetch started before a newer one, brings back CP1 as usable, so it is redeemed
    // once. The member is opened twice with both answers held.
    void oneRedemptionWhateverOrderAnswersLand_data() {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("opened twice, the first answer lands first") << "firstAnswerFirst";
        QTest::newRow("opened twice, the second answer lands first") << "secondAnswerFirst";
    }
    void oneRedemptionWhateverOrderAnswersLand() {
        QFETCH(QString, scenario);
        ScreenFixture f;
        f.searchTwoMembers();
        for (int opened = 1; opened <= 2; ++opened) {
            f.server.enqueue(ScriptedReply::json(200, detailOfAWith(7, "IF")).heldUntilReleased());
            f.clickRow(0);
            QTRY_COMPARE(f.server.heldReplies(), opened);
            if (opened == 1) {
                QTest::mouseClick(f.find<QWidget>(QStringLiteral("backButton")), Qt::LeftButton);
            }
        }
        f.server.releaseHeldAt(scenario == u"firstAnswerFirst" ? 0 : 1);
        f.passTheHeldAnswers();
        f.redeemIfOffered();
        // The other fetch's answer; the redemption's call, if it was made, stays held.
        f.server.releaseHeldAt(0);
        f.passTheHeldAnswers();
        f.redeemIfOffered();
        QCOMPARE(f.requestsTo(couponUsePath), 1);
        QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::loading);

        f.server.enqueue(ScriptedReply::json(200, detailOfAWith(10, "UF")));
        f.server.releaseHeld();
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.couponStatus(0), QStringLiteral("사용완료"));
        QCOMPARE(f.find(QStringLiteral("stampCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 스탬프 10"));
        QCOMPARE(f.requestsTo(couponUsePath), 1);
    }

    // A refresh pressed while a grant runs was answered from before the grant: when that answer lands
    // after the grant's own refetch, the counts stay those after the grant.
    void olderAnswerNeverUndoesAGrant() {
        ScreenFixture f;
        f.openFirstMember(detailOfAWith(7, "IF"));
        f.server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
        QTest::mouseClick(f.find(QStringLiteral("stampEarnButton")), Qt::LeftButton);
        f.confirm();
        QTRY_COMPARE(f.server.heldReplies(), 1);
        f.server.enqueue(ScriptedReply::json(200, detailOfAWith(7, "IF")).heldUntilReleased());
        QTest::mouseClick(f.find(QStringLiteral("refreshButton")), Qt::LeftButton);
        QTRY_COMPARE(f.server.heldReplies(), 2);

        f.server.enqueue(ScriptedReply::json(200, detailOfAWith(10, "IF")).heldUntilReleased());
        f.server.releaseHeldAt(0); // the grant
        QTRY_COMPARE(f.server.heldReplies(), 2);
        f.server.releaseHeldAt(1); // the grant's refetch
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.find(QStringLiteral("stampCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 스탬프 10"));

        f.server.releaseHeldAt(0); // the refresh
        f.passTheHeldAnswers();
        QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.find(QStringLiteral("stampCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 스탬프 10"));
    }

    // "확인" hands the row to the panel's callback for its kind; "취소" and the backdrop hand nothing.
    void confirmationsReachTheRightCallback_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("called"); // "" for none

        for (const QString& answer :
             {QStringLiteral("확인"), QStringLiteral("취소"), QStringLiteral("backdrop")}) {
            const bool yes = answer == u"확인";
            QTest::addRow("usable coupon, %s", qPrintable(answer))
                << "couponTable" << 0 << answer << (yes ? "onCouponUse CP1" : "");
            QTest::addRow("used coupon, %s", qPrintable(answer))
                << "couponTable" << 1 << answer << (yes ? "onCouponUseCancel CP2" : "");
            QTest::addRow("active grant, %s", qPrintable(answer))
                << "stampTable" << 0 << answer << (yes ? "onStampCancel ST1" : "");
        }
    }
    void confirmationsReachTheRightCallback() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(QString, answer);
        QFETCH(QString, called);
        QWidget window;
        SnackBarHost* snackBars = new SnackBarHost(&window);
        WindowDialogHost dialogs(&window, snackBars);
        AppFixture app;
        QStringList calls;
        auto* panel = new MemberDetailPanel(
            dialogs, *app.clock,
            {.onBack = [] {},
             .onStampEarn = [] {},
             .onRefresh = [] {},
             .onCouponUse = [&](const CouponInfo& c) { calls << "onCouponUse " + c.cpnNo; },
             .onCouponUseCancel = [&](const CouponInfo& c) { calls << "onCouponUseCancel " + c.cpnNo; },
             .onStampCancel = [&](const StampInfo& s) { calls << "onStampCancel " + s.stpConfNo; }},
            &window);
        (new QVBoxLayout(&window))->addWidget(panel);
        panel->setInputs({.member = {QStringLiteral("01012341234"), QStringLiteral("M1")},
                          .detail = MemberDetail::fromJson(nlohmann::json::parse(detailOfA.toStdString())),
                          .isLoading = false,
                          .isEarning = false,
                          .errorMessage = std::nullopt,
                          .initialTabIndex = table == u"stampTable" ? 0 : 1});
        window.resize(960, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* view = window.findChild<QTableView*>(table);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(row, 0)).center());
        auto* overlay = window.findChild<ModalOverlay*>();
        QVERIFY(overlay && overlay->isVisible());
        if (answer == u"backdrop") {
            QTRY_VERIFY(overlay->takesBackdropPresses());
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
        } else {
            QTest::mouseClick(overlay->findChild<QPushButton*>(answer == u"확인"
                                                                   ? QStringLiteral("dialogConfirmButton")
                                                                   : QStringLiteral("dialogCancelButton")),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!window.findChild<ModalOverlay*>());
        QCOMPARE(calls, called.isEmpty() ? QStringList() : QStringList{called});
    }

    // A screen lower than the keypad column cuts the column equally at top and bottom, and after the
    // first frame the window grows by the shortfall, which becomes its minimum height.
    void lowWindowGrowsToTheColumn() {
        ScreenFixture f(std::nullopt, QSize(854, 420));
        auto* area = f.find<NaturalHeightFrame>(QStringLiteral("keypadArea"));
        const int column = area->contentHeight();
        QVERIFY2(column > 420, qPrintable(QString::number(column)));
        // The screen fills the window's content: the content grows to the column.
        QTRY_COMPARE(f.screen->height(), column);
        const qreal frame = f.windowManager.bounds().height() - f.window.height();
        QCOMPARE(f.windowManager.minimumSize(), QSizeF(534, column + frame));
        QCOMPARE(f.window.width(), 854);
        QCOMPARE(f.windowManager.bounds().height(), column + frame);
        QTRY_COMPARE(f.find(QStringLiteral("keypadPanel"))->y(), 0);

        // Lower again by hand is not possible; while the area is lower, the column is shown from its
        // middle, cut equally at top and bottom, and scrolls.
        area->resize(area->width(), column - 40);
        QWidget* panel = f.find(QStringLiteral("keypadPanel"));
        QCOMPARE(panel->mapTo(area->viewport(), QPoint(0, 0)).y(), -20);
        QCOMPARE(panel->height(), column);
        QCOMPARE(area->verticalScrollBar()->maximum(), 40);
    }

    // Every control a person uses, as a screen reader finds it: its role, its name, and a default
    // action that does what a click does; the rows and both tables readable with their headers.
    void screenReaderNames() {
        ScreenFixture f;
        const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "Clear", "0", "Backspace"};
        const QStringList names{"숫자 1", "숫자 2", "숫자 3", "숫자 4",      "숫자 5", "숫자 6",
                                "숫자 7", "숫자 8", "숫자 9", "모두 지우기", "숫자 0", "한 자리 지우기"};
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(describe(f.find(QStringLiteral("keypadKey") + keys[i])),
                     describe(QAccessible::Button, names[i], true));
        }
        QCOMPARE(describe(f.find(QStringLiteral("digitBox0"))),
                 describe(QAccessible::StaticText, "빈 칸", false));
        // A button's press action clicks it a moment later, as an animated click.
        const QList<std::pair<const char*, const char*>> presses{
            {"keypadKey7", "7"},  {"keypadKey3", "73"},   {"keypadKeyBackspace", "7"},
            {"keypadKey1", "71"}, {"keypadKeyClear", ""}, {"keypadKey7", "7"},
            {"keypadKey1", "71"}, {"keypadKey2", "712"},  {"keypadKey3", "7123"}};
        for (const auto& [key, digits] : presses) {
            pressThroughAccessibility(f.find(QString::fromLatin1(key)));
            QTRY_COMPARE(f.state()->digits(), QString::fromLatin1(digits));
        }
        QCOMPARE(f.state()->digits(), QStringLiteral("7123"));
        QCOMPARE(describe(f.find(QStringLiteral("digitBox0"))),
                 describe(QAccessible::StaticText, "7", false));
        QCOMPARE(describe(f.find(QStringLiteral("digitBox3"))),
                 describe(QAccessible::StaticText, "3", false));

        QCOMPARE(describe(f.searchButton()), describe(QAccessible::Button, "검색", true));
        f.server.enqueue(ScriptedReply::json(200, twoMembers));
        pressThroughAccessibility(f.searchButton());
        QTRY_COMPARE_WITH_TIMEOUT(f.results()->view(), SearchResultsPanel::View::results, 10000);
        QCOMPARE(f.server.lastBody(), QByteArray(R"({"hp":"7123","mbrSn":""})"));

        QAccessibleInterface* list = accessibleOf(f.rows());
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("검색 결과"));
        QAccessibleTableInterface* rows = list->tableInterface();
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(rows->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("01012341234"));
        QCOMPARE(rows->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("01098761234"));
        // A screen reader's user moves to a row and presses Return, as at the keyboard.
        f.server.enqueue(ScriptedReply::json(200, detailOfA));
        f.rows()->setFocus();
        f.rows()->setCurrentIndex(f.rows()->model()->index(1, 0));
        QTest::keyClick(f.rows(), Qt::Key_Return);
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.state()->selectedMember()->mbrSn, QStringLiteral("M2"));

        QCOMPARE(describe(f.find(QStringLiteral("backButton"))),
                 describe(QAccessible::Button, "검색으로 돌아가기", true));
        QCOMPARE(describe(f.find(QStringLiteral("refreshButton"))),
                 describe(QAccessible::Button, "새로고침", true));
        QCOMPARE(describe(f.find(QStringLiteral("stampCountCard"))),
                 describe(QAccessible::StaticText, "사용가능 스탬프 7", false));
        QCOMPARE(describe(f.find(QStringLiteral("couponCountCard"))),
                 describe(QAccessible::StaticText, "사용가능 쿠폰 1", false));
        QCOMPARE(describe(f.find(QStringLiteral("stampEarnButton"))),
                 describe(QAccessible::Button, "스탬프 적립", true));

        auto* couponTable = f.find<QTableView>(QStringLiteral("couponTable"));
        QAccessibleTableInterface* coupons = accessibleOf(couponTable)->tableInterface();
        QCOMPARE(accessibleOf(couponTable)->text(QAccessible::Name), QStringLiteral("쿠폰 내역"));
        QStringList headers;
        for (int column = 0; column < coupons->columnCount(); ++column) {
            headers << coupons->columnDescription(column);
        }
        QCOMPARE(headers, (QStringList{"쿠폰번호", "사용일", "만료일", "상태", "쿠폰명", "메모", ""}));
        QCOMPARE(coupons->cellAt(0, 4)->text(QAccessible::Name), QStringLiteral("아메리카노 무료 쿠폰"));
        QCOMPARE(coupons->cellAt(2, 5)->text(QAccessible::Name), QStringLiteral("잘못 발급되어 취소"));
        auto* stampTable = f.find<QTableView>(QStringLiteral("stampTable"));
        QAccessibleTableInterface* stamps = accessibleOf(stampTable)->tableInterface();
        QCOMPARE(accessibleOf(stampTable)->text(QAccessible::Name), QStringLiteral("스탬프 내역"));
        QCOMPARE(stamps->columnDescription(2), QStringLiteral("발행갯수"));
        QCOMPARE(stamps->cellAt(1, 4)->text(QAccessible::Name), QStringLiteral("중복 적립"));

        f.server.enqueue(ScriptedReply::json(200, detailOfA));
        pressThroughAccessibility(f.find(QStringLiteral("refreshButton")));
        QTRY_COMPARE(f.server.requests().size(), 3);
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        pressThroughAccessibility(f.find(QStringLiteral("backButton")));
        QTRY_VERIFY(!f.state()->selectedMember());
        QVERIFY(f.find(QStringLiteral("searchView"))->isVisible());
    }

    // The shell's hand-over after a registration: the search destination, the last four digits
    // entered and searched at once.
    void registrationLandsOnTheSearch() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, R"({"memberInfos":[{"cell":"01055555678","mbrSn":"M9"}]})"));
        ShellFixture shell(server);
        HomeScreen* home = shell.home;
        home->state()->select(HomeScreenState::memberRegistration);

        home->state()->onRegistered(QStringLiteral("01055555678"));
        auto* search = qobject_cast<MemberSearchScreen*>(home->currentDestination());
        QVERIFY(search);
        QCOMPARE(search->state()->digits(), QStringLiteral("5678"));
        QTRY_COMPARE(server.requests().size(), 1);
        QCOMPARE(server.lastBody(), QByteArray(R"({"hp":"5678","mbrSn":""})"));
        QTRY_COMPARE(search->findChild<SearchResultsPanel*>()->view(), SearchResultsPanel::View::results);
        // Handed over once: the shell drops the digits, and the screen keeps its search.
        QTRY_VERIFY(!home->state()->searchInitialDigits());
        QCOMPARE(home->currentDestination(), search);
        QCOMPARE(search->state()->digits(), QStringLiteral("5678"));
        QCOMPARE(server.requests().size(), 1);

        // A later visit starts empty.
        home->state()->select(HomeScreenState::dashboard);
        home->state()->select(HomeScreenState::memberSearch);
        auto* again = qobject_cast<MemberSearchScreen*>(home->currentDestination());
        QVERIFY(again && again != search);
        QCOMPARE(again->state()->digits(), QString());
    }

    // While a search runs, "검색" is disabled; the keyboard focus it had waits on the screen instead
    // of moving on to the next control, the shell's "로그아웃", where a space bar would sign the
    // worker out. It comes back to "검색" with the answer.
    void searchingKeepsTheFocusOffTheLogOut() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, twoMembers).heldUntilReleased());
        ShellFixture shell(server);
        shell.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shell.window));
        shell.home->state()->select(HomeScreenState::memberSearch);
        auto* search = qobject_cast<MemberSearchScreen*>(shell.home->currentDestination());
        QVERIFY(search);
        for (const char* key : {"keypadKey1", "keypadKey2", "keypadKey3", "keypadKey4"}) {
            QTest::mouseClick(search->findChild<QAbstractButton*>(QString::fromLatin1(key)), Qt::LeftButton);
        }
        auto* button = search->findChild<QPushButton*>(QStringLiteral("searchButton"));
        button->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(server.heldReplies(), 1);

        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(search->isAncestorOf(focus), qPrintable(focus->objectName()));
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(shell.container->authProvider()->state().status, AuthStatus::authenticated);

        server.releaseHeld();
        QTRY_COMPARE(search->findChild<SearchResultsPanel*>()->view(), SearchResultsPanel::View::results);
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

STAMPDESK_APP_TEST_MAIN(TestMemberSearchScreen)
#include "test_member_search_screen.moc"
