#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/detached.h"
#include "app/core/tasks/task_outcome.h"
#include "app/core/window/window_fit.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
#include "support/fake_display_query.h"
#include "support/fake_window_manager.h"
#include "support/scripted_dialog_host.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QSignalSpy>

#include <stdexcept>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const MemberInfo memberA{QStringLiteral("01012341234"), QStringLiteral("M1")};
const MemberInfo memberB{QStringLiteral("01098761234"), QStringLiteral("M2")};

QByteArray detailBody(int stampCount, int couponCount) {
    return QStringLiteral(R"({"stampCount":%1,"couponCount":%2,"stampLists":[],"couponLists":[]})")
        .arg(stampCount)
        .arg(couponCount)
        .toUtf8();
}

// A signed-in session whose token names no shop.
QString tokenWithoutShop() {
    return TestTokens::fromPayload({{"userid", "staff01"},
                                    {"shopnm", "강남점"},
                                    {TestTokens::kExpirationClaim, "2026-03-01T10:00:00Z"}});
}

StampInfo stampOf(const QString& stpConfNo, const QString& ordNo) {
    StampInfo stamp;
    stamp.stpConfNo = stpConfNo;
    stamp.ordNo = ordNo;
    stamp.reqStp = 2;
    stamp.cnclYn = QStringLiteral("N");
    return stamp;
}

CouponInfo couponOf(const QString& cpnNo, const QString& cpnStat, const QString& confNo) {
    CouponInfo coupon;
    coupon.cpnNo = cpnNo;
    coupon.cpnStat = cpnStat;
    coupon.cpnNm = QStringLiteral("아메리카노 무료 쿠폰");
    coupon.confNo = confNo;
    return coupon;
}

const StampInfo activeGrant = stampOf(QStringLiteral("ST1"), QStringLiteral("O1"));
const CouponInfo usableCoupon = couponOf(QStringLiteral("CP1"), QStringLiteral("IF"), QString());
const CouponInfo usedCoupon = couponOf(QStringLiteral("CP2"), QStringLiteral("UF"), QStringLiteral("CF2"));

const QByteArray accepted = R"({"resultCd":"0000","resultMsg":"정상 처리되었습니다."})";
const QByteArray refused = R"({"resultCd":"1102","resultMsg":"로그인한 매장에서만 처리할 수 있습니다."})";
const QString detailPath = QStringLiteral("/api/Member/MemberDetailInfo");

// The four actions as the detail panel starts them: the grant asks the dialog host for its count.
QCoro::Task<void> runAction(MemberSearchScreenState& state, const QString& action) {
    if (action == u"earn") {
        return state.onStampEarn();
    }
    if (action == u"stampCancel") {
        return state.onStampCancel(activeGrant);
    }
    if (action == u"couponUse") {
        return state.onCouponUse(usableCoupon);
    }
    return state.onCouponUseCancel(usedCoupon);
}

const QByteArray twoMembers =
    R"({"memberInfos":[{"cell":"01012341234","mbrSn":"M1"},{"cell":"01098761234","mbrSn":"M2"}]})";

// A window manager whose every request fails, as a platform's can.
class FailingWindowManager final : public WindowManager {
public:
    [[noreturn]] static void fail() { throw std::runtime_error("no window"); }
    void ensureInitialized() override { fail(); }
    void waitUntilReadyToShow() override { fail(); }
    bool isFullScreen() const override { fail(); }
    void setFullScreen(bool) override { fail(); }
    bool isMaximized() const override { fail(); }
    void unmaximize() override { fail(); }
    bool isMinimized() const override { fail(); }
    void restore() override { fail(); }
    QRectF bounds() const override { fail(); }
    void setSize(QSizeF) override { fail(); }
    void setPosition(QPointF) override { fail(); }
    void setMinimumSize(QSizeF) override { fail(); }
    QSizeF minimumSize() const override { fail(); }
    void setTitle(QString) override { fail(); }
    void show(bool) override { fail(); }
    void focus() override { fail(); }
    double devicePixelRatio() const override { fail(); }
    std::optional<DisplayInfo> currentDisplay() const override { fail(); }
    void setDisplayChangedHandler(std::function<void()>) override { fail(); }
};

// The state over the program's own session holder and member service, talking to a scripted server,
// with a window that is only state, on a 1920 x 1080 display where the window's sizes fit. Signed in
// with a token valid for an hour, unless told otherwise.
struct StateFixture {
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    FakeWindowManager window;
    std::unique_ptr<WindowFit> fit;
    ScriptedDialogHost dialogs;
    std::unique_ptr<MemberSearchScreenState> state;

    explicit StateFixture(bool signedIn = true, WindowManager* windowManager = nullptr,
                          const QString& token = AppFixture::validToken()) {
        if (signedIn) {
            app.storeSession(token);
        }
        container = app.makeContainer(server.baseUrl());
        const AuthStatus expected = signedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated;
        [&] { QTRY_COMPARE_WITH_TIMEOUT(auth()->state().status, expected, 5000); }();
        window.rect = QRectF(10, 10, 854, 640);
        window.minimum = QSizeF(534, 400);
        window.display = testDisplay(QStringLiteral("desktop"), QRectF(0, 0, 1920, 1080), 40);
        fit = std::make_unique<WindowFit>(windowManager ? *windowManager : window);
        state = std::make_unique<MemberSearchScreenState>(*auth(), *container->memberServiceProvider(),
                                                          container->memberDesk(), *fit, app.clock, dialogs);
    }

    AuthNotifier* auth() const { return container->authProvider(); }

    void type(const QString& keys) {
        for (const QChar key : keys) {
            state->onDigitPressed(QString(key));
        }
    }
    void search() { startDetached(state->onSearch(), QStringLiteral("test.onSearch")); }
    // Types the digits, searches and waits until the rows (or the failure) are in.
    void searchDone(const QString& digits, const QByteArray& answer) {
        server.enqueue(ScriptedReply::json(200, answer));
        type(digits);
        search();
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!state->isSearching(), 5000); }();
    }
    // Opens the member with its detail answered and waits for it.
    void openDone(const MemberInfo& member, const QByteArray& answer) {
        server.enqueue(ScriptedReply::json(200, answer));
        state->onMemberTap(member);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!state->isDetailLoading(), 5000); }();
    }
    // Released answers are already on their sockets; one more call, made and answered after them,
    // comes back only once the client has handled them.
    void passTheHeldAnswer() {
        server.enqueue(ScriptedReply::json(200, "{}"));
        QCoro::waitFor(container->memberServiceProvider()->searchMember(QStringLiteral("0000"),
                                                                        AppFixture::validToken()));
    }
    QByteArray lastRequestBody() const {
        return server.requests().isEmpty() ? QByteArray() : server.lastBody();
    }
    QString lastRequestPath() const {
        return server.requests().isEmpty() ? QString() : server.requests().last().path();
    }
    // Runs `action` for the open member, the earn dialog answering `count`.
    std::shared_ptr<TaskOutcome<void>> act(const QString& action, std::optional<int> count = 3) {
        dialogs.answerNextCount(count);
        return startTask(runAction(*state, action));
    }
};

} // namespace

class TestMemberSearchScreenState : public QObject {
    Q_OBJECT

private slots:
    // Keys add up to four digits, never more; only four enable the search; every change of the digits
    // clears the last search's outcome.
    void digitRules_data() {
        QTest::addColumn<QString>("keys"); // digits, "<" backspace, "C" clear
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("canSearch");

        QTest::newRow("three digits") << "123"
                                      << "123" << false;
        QTest::newRow("the fourth enables") << "1234"
                                            << "1234" << true;
        QTest::newRow("a fifth is ignored") << "12345"
                                            << "1234" << true;
        QTest::newRow("backspace drops the last") << "1234<"
                                                  << "123" << false;
        QTest::newRow("backspace with nothing") << "<<1"
                                                << "1" << false;
        QTest::newRow("clear") << "12C3"
                               << "3" << false;
        QTest::newRow("clear with nothing") << "C"
                                            << "" << false;
    }
    void digitRules() {
        QFETCH(QString, keys);
        QFETCH(QString, digits);
        QFETCH(bool, canSearch);
        StateFixture f;
        for (const QChar key : keys) {
            if (key == u'<') {
                f.state->onBackspace();
            } else if (key == u'C') {
                f.state->onClear();
            } else {
                f.state->onDigitPressed(QString(key));
            }
        }
        QCOMPARE(f.state->digits(), digits);
        QCOMPARE(f.state->canSearch(), canSearch);
    }

    // A search goes through searching to done or failed; the digits go to the server as typed.
    void searchStates_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error"); // "-" for none

        QTest::newRow("two members") << ScriptedReply::json(200, twoMembers) << 2 << "-";
        QTest::newRow("nobody") << ScriptedReply::json(200, R"({"memberInfos":[]})") << 0 << "-";
        QTest::newRow("server fault")
            << ScriptedReply::json(500, "{}") << 0 << "서버 오류가 발생했습니다. (500)";
        QTest::newRow("wrong shape") << ScriptedReply::json(200, R"({"memberInfos":"x"})") << 0
                                     << "회원 검색 중 오류가 발생했습니다.";
    }
    void searchStates() {
        QFETCH(ScriptedReply, reply);
        QFETCH(int, rows);
        QFETCH(QString, error);
        DiagnosticCapture log;
        StateFixture f;
        f.server.enqueue(std::move(reply).heldUntilReleased());
        f.type(QStringLiteral("1234"));
        QSignalSpy changed(f.state.get(), &MemberSearchScreenState::changed);
        f.search();
        QVERIFY(f.state->isSearching());
        QVERIFY(!f.state->canSearch());
        QCOMPARE(changed.size(), 1);
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"1234","mbrSn":""})"));

        f.server.releaseHeld();
        QTRY_VERIFY(!f.state->isSearching());
        QCOMPARE(changed.size(), 2);
        QVERIFY(f.state->hasSearched());
        QCOMPARE(f.state->searchResults().size(), rows);
        QCOMPARE(f.state->searchError().value_or(QStringLiteral("-")), error);

        // Any key brings the idle search view back.
        f.state->onBackspace();
        QVERIFY(!f.state->hasSearched());
        QVERIFY(!f.state->searchError());
        QVERIFY(f.state->searchResults().isEmpty());
    }

    void searchNeedsFourDigits() {
        StateFixture f;
        f.type(QStringLiteral("123"));
        f.search();
        QVERIFY(!f.state->isSearching());
        QVERIFY(f.server.requests().isEmpty());
    }

    // The session is checked before each call: an expired token ends the session (without the
    // server's notice) and a missing one only says so; neither reaches the server or counts as a
    // search.
    void sessionChecks_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<QString>("message");

        QTest::newRow("expired token") << true << true << MemberSearchScreenState::kSessionExpired;
        QTest::newRow("no token") << false << false << MemberSearchScreenState::kNoSession;
    }
    void sessionChecks() {
        QFETCH(bool, signedIn);
        QFETCH(bool, expired);
        QFETCH(QString, message);
        StateFixture f(signedIn);
        if (expired) {
            f.app.clock->advance(2h);
        }
        f.type(QStringLiteral("1234"));
        f.search();
        QTRY_VERIFY(!f.state->isSearching());
        QCOMPARE(f.state->searchError(), std::optional<QString>(message));
        QVERIFY(!f.state->hasSearched());
        QCOMPARE(f.auth()->state().status, AuthStatus::unauthenticated);
        QVERIFY(!f.auth()->state().sessionExpired);

        // The same checks before a detail fetch, shown in the detail panel.
        f.state->onMemberTap(memberA);
        QTRY_VERIFY(!f.state->isDetailLoading());
        QCOMPARE(f.state->detailError(),
                 std::optional<QString>(signedIn ? MemberSearchScreenState::kNoSession : message));
        QVERIFY(!f.state->memberDetail());
        QVERIFY(f.server.requests().isEmpty());
    }

    // Opening a member opens the detail on the coupon tab, loading at once; refresh reloads it and
    // keeps the tab index; back returns to the search exactly as it was left.
    void openRefreshAndBack() {
        StateFixture f;
        f.searchDone(QStringLiteral("1234"), twoMembers);
        const QList<MemberInfo> rows = f.state->searchResults();

        f.server.enqueue(ScriptedReply::json(200, detailBody(7, 2)).heldUntilReleased());
        QSignalSpy changed(f.state.get(), &MemberSearchScreenState::changed);
        f.state->onMemberTap(rows[1]);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.state->selectedMember(), std::optional<MemberInfo>(rows[1]));
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::couponTab);
        QVERIFY(f.state->isDetailLoading());
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"01098761234","mbrsn":"M2"})"));
        f.server.releaseHeld();
        QTRY_VERIFY(f.state->memberDetail());
        QCOMPARE(f.state->memberDetail()->stampCount, 7);
        QVERIFY(!f.state->isDetailLoading());

        f.server.enqueue(ScriptedReply::json(200, detailBody(8, 2)).heldUntilReleased());
        f.state->onRefresh();
        QVERIFY(!f.state->memberDetail());
        QVERIFY(f.state->isDetailLoading());
        QTRY_COMPARE(f.server.heldReplies(), 1);
        f.server.releaseHeld();
        QTRY_VERIFY(f.state->memberDetail());
        QCOMPARE(f.state->memberDetail()->stampCount, 8);
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::couponTab);

        f.state->onBackToSearch();
        QVERIFY(!f.state->selectedMember());
        QVERIFY(!f.state->memberDetail());
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::stampTab);
        QCOMPARE(f.state->digits(), QStringLiteral("1234"));
        QCOMPARE(f.state->searchResults(), rows);
        QVERIFY(f.state->hasSearched());

        // Another member opens on the coupon tab again.
        f.openDone(rows[0], detailBody(1, 1));
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::couponTab);
    }

    void failedDetail() {
        StateFixture f;
        f.openDone(memberA, "[]");
        QCOMPARE(f.state->detailError(),
                 std::optional<QString>(QStringLiteral("회원 상세 조회 중 오류가 발생했습니다.")));
        QVERIFY(!f.state->memberDetail());
    }

    // A detail answer applies only while its member is still the open one, and only when no fetch
    // started after it: a late answer never undoes a newer one, nor ends the loading view that a newer
    // fetch holds.
    void lateDetailAnswers_data() {
        QTest::addColumn<QString>("meanwhile"); // what the user does while A's answer is held
        QTest::addColumn<int>("stampCount");    // what shows afterwards; -1 for no detail
        QTest::addColumn<bool>("loading");

        QTest::newRow("went back") << "back" << -1 << false;
        QTest::newRow("opened another member") << "other" << 20 << false;
        QTest::newRow("went back and reopened the same member") << "same" << -1 << true;
        QTest::newRow("refreshed the same member") << "refresh" << 11 << false;
    }
    void lateDetailAnswers() {
        QFETCH(QString, meanwhile);
        QFETCH(int, stampCount);
        QFETCH(bool, loading);
        StateFixture f;
        f.server.enqueue(ScriptedReply::json(200, detailBody(10, 0)).heldUntilReleased());
        f.state->onMemberTap(memberA);
        QTRY_COMPARE(f.server.heldReplies(), 1);

        if (meanwhile == u"back") {
            f.state->onBackToSearch();
        } else if (meanwhile == u"other") {
            f.state->onBackToSearch();
            f.openDone(memberB, detailBody(20, 0));
        } else if (meanwhile == u"same") {
            f.state->onBackToSearch();
            f.server.enqueue(ScriptedReply::stall());
            f.state->onMemberTap(memberA);
            QTRY_COMPARE(f.server.requests().size(), 2);
        } else {
            f.server.enqueue(ScriptedReply::json(200, detailBody(11, 0)));
            f.state->onRefresh();
            QTRY_VERIFY(f.state->memberDetail());
            QCOMPARE(f.state->memberDetail()->stampCount, 11);
        }
        f.server.releaseHeld();
        f.passTheHeldAnswer();

        QCOMPARE(f.state->isDetailLoading(), loading);
        if (stampCount < 0) {
            QVERIFY(!f.state->memberDetail());
            QCOMPARE(f.state->selectedMember().has_value(), meanwhile != u"back");
            return;
        }
        QVERIFY(f.state->memberDetail());
        QCOMPARE(f.state->memberDetail()->stampCount, stampCount);
    }

    // Calls in flight run on when the screen goes; their answers touch nothing.
    void answersAfterTheStateWentAreDropped() {
        StateFixture f;
        f.server.enqueue(ScriptedReply::json(200, twoMembers).heldUntilReleased());
        f.server.enqueue(ScriptedReply::json(200, detailBody(1, 1)).heldUntilReleased());
        f.type(QStringLiteral("1234"));
        f.search();
        f.state->onMemberTap(memberA);
        QTRY_COMPARE(f.server.heldReplies(), 2);
        f.state.reset();
        f.server.releaseHeld();
        f.passTheHeldAnswer();
    }

    // The four actions over the session and the server's answer: the snack bar, the busy state the
    // call runs under, and whether the member is fetched again afterwards and on which tab. The
    // member starts on the tab the action does not reopen, so the tab that follows is the action's.
    void actions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("session");   // valid, expired, noToken, noShop
        QTest::addColumn<QByteArray>("answer"); // empty: no call is made
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArrayList>("bodyParts");
        QTest::addColumn<QString>("snackBar");
        QTest::addColumn<int>("startTab");
        QTest::addColumn<int>("refetchTab"); // -1: no refetch

        struct Action {
            const char* name;
            const char* path;
            QByteArrayList bodyParts;
            bool needsShop;
            QString success;
            int tab; // -1: keeps the tab and fetches nothing after a failure
        };
        const QList<Action> actions{
            {"earn",
             "/api/Stamp/StampSave",
             {"\"branch_id\":\"S001\"", "\"hp\":\"01012341234\",\"total_product_cnt\":\"3\""},
             true,
             MemberSearchScreenState::kStampEarned,
             -1},
            {"stampCancel",
             "/api/Stamp/StampSaveCancel",
             {R"({"order_no":"O1","conf_no":""})"},
             false,
             MemberSearchScreenState::kStampCancelled,
             MemberSearchScreenState::stampTab},
            {"couponUse",
             "/api/Coupon/CouponUse",
             {"\"branch_id\":\"S001\"", "\"barcode_no\":\"CP1\",\"hp\":\"01012341234\""},
             true,
             MemberSearchScreenState::kCouponUsed,
             MemberSearchScreenState::couponTab},
            {"couponUseCancel",
             "/api/Coupon/CouponUseCancel",
             {R"({"order_no":"","conf_no":"CF2"})"},
             false,
             MemberSearchScreenState::kCouponUseCancelled,
             MemberSearchScreenState::couponTab},
        };
        const QString refusal = QStringLiteral("로그인한 매장에서만 처리할 수 있습니다.");
        for (const Action& a : actions) {
            const int startTab = a.tab == MemberSearchScreenState::stampTab
                                     ? MemberSearchScreenState::couponTab
                                     : MemberSearchScreenState::stampTab;
            const int successTab = a.tab < 0 ? startTab : a.tab;
            QTest::addRow("%s, expired", a.name)
                << a.name << "expired" << QByteArray() << "" << QByteArrayList()
                << MemberSearchScreenState::kSessionExpired << startTab << -1;
            QTest::addRow("%s, no token", a.name)
                << a.name << "noToken" << QByteArray() << "" << QByteArrayList()
                << MemberSearchScreenState::kNoSession << startTab << -1;
            if (a.needsShop) {
                QTest::addRow("%s, no shop", a.name)
                    << a.name << "noShop" << QByteArray() << "" << QByteArrayList()
                    << MemberSearchScreenState::kNoSession << startTab << -1;
            } else {
                QTest::addRow("%s, no shop needed", a.name)
                    << a.name << "noShop" << accepted << a.path << a.bodyParts << a.success << startTab
                    << successTab;
            }
            QTest::addRow("%s, done", a.name) << a.name << "valid" << accepted << a.path << a.bodyParts
                                              << a.success << startTab << successTab;
            QTest::addRow("%s, refused", a.name) << a.name << "valid" << refused << a.path << a.bodyParts
                                                 << refusal << startTab << (a.tab < 0 ? -1 : a.tab);
        }
    }
    void actions() {
        QFETCH(QString, action);
        QFETCH(QString, session);
        QFETCH(QByteArray, answer);
        QFETCH(QString, path);
        QFETCH(QByteArrayList, bodyParts);
        QFETCH(QString, snackBar);
        QFETCH(int, startTab);
        QFETCH(int, refetchTab);
        StateFixture f(session != u"noToken", nullptr,
                       session == u"noShop" ? tokenWithoutShop() : AppFixture::validToken());
        f.openDone(memberA, detailBody(7, 2));
        if (startTab == MemberSearchScreenState::stampTab) {
            f.server.enqueue(ScriptedReply::json(200, detailBody(7, 2)));
            startDetached(f.state->fetchMemberDetailWithTab(memberA, MemberSearchScreenState::stampTab),
                          QStringLiteral("test.fetchMemberDetailWithTab"));
            QTRY_VERIFY(!f.state->isDetailLoading());
        }
        QCOMPARE(f.state->detailTabIndex(), startTab);
        if (session == u"expired") {
            f.app.clock->advance(2h);
        }
        const bool signedIn = session != u"noToken";
        const std::optional<MemberDetail> shown = f.state->memberDetail();
        QCOMPARE(shown.has_value(), signedIn);
        const qsizetype before = f.server.requests().size();
        bool everBusy = false;
        connect(f.state.get(), &MemberSearchScreenState::changed, this,
                [&] { everBusy |= f.state->isStampEarning() || f.state->isDetailLoading(); });

        if (!answer.isEmpty()) {
            f.server.enqueue(ScriptedReply::json(200, answer).heldUntilReleased());
        }
        if (refetchTab >= 0) {
            f.server.enqueue(ScriptedReply::json(200, detailBody(8, 3)));
        }
        const auto outcome = f.act(action);
        if (answer.isEmpty()) {
            QTRY_VERIFY(outcome->done);
            QVERIFY(!everBusy);
            QCOMPARE(f.server.requests().size(), before);
            QCOMPARE(f.state->memberDetail(), shown);
        } else {
            QTRY_COMPARE(f.server.heldReplies(), 1);
            QCOMPARE(f.lastRequestPath(), path);
            for (const QByteArray& part : bodyParts) {
                QVERIFY2(f.lastRequestBody().contains(part), f.lastRequestBody().constData());
            }
            if (action == u"earn") {
                // Only the earn button is busy; the detail stays.
                QVERIFY(f.state->isStampEarning());
                QVERIFY(!f.state->isDetailLoading());
                QCOMPARE(f.state->memberDetail(), shown);
            } else {
                // The tabs give way to the loading view at once.
                QVERIFY(!f.state->isStampEarning());
                QVERIFY(f.state->isDetailLoading());
                QVERIFY(!f.state->memberDetail());
                QCOMPARE(f.state->detailTabIndex(), refetchTab);
            }
            QVERIFY(f.dialogs.snackBars.isEmpty());
            f.server.releaseHeld();
            QTRY_VERIFY(outcome->done);
        }
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        QCOMPARE(f.dialogs.snackBars, QStringList{snackBar});
        QVERIFY(!f.state->isStampEarning());
        QCOMPARE(f.auth()->state().status, session == u"valid" || session == u"noShop"
                                               ? AuthStatus::authenticated
                                               : AuthStatus::unauthenticated);
        QVERIFY(!f.auth()->state().sessionExpired);

        if (refetchTab < 0) {
            // Nothing was started: the panel keeps what it showed.
            QVERIFY(!f.state->isDetailLoading());
            QCOMPARE(f.state->memberDetail(), answer.isEmpty() || action == u"earn" ? shown : std::nullopt);
            QCOMPARE(f.state->detailTabIndex(), startTab);
            f.passTheHeldAnswer();
            QCOMPARE(f.server.requests().size(), before + (answer.isEmpty() ? 0 : 1) + 1);
            return;
        }
        QTRY_COMPARE(f.server.requests().size(), before + 2);
        QTRY_VERIFY(!f.state->isDetailLoading());
        QCOMPARE(f.lastRequestPath(), detailPath);
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"01012341234","mbrsn":"M1"})"));
        QVERIFY(f.state->memberDetail());
        QCOMPARE(f.state->memberDetail()->stampCount, 8);
        QCOMPARE(f.state->detailTabIndex(), refetchTab);
    }

    // The user goes back while a cancellation runs: the outcome is still reported, and the member
    // fetched again is the one open when the answer arrives, if any.
    void leavingTheMemberDuringACancellation_data() {
        QTest::addColumn<QString>("meanwhile"); // back, other
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("snackBar");

        QTest::newRow("went back, done") << "back" << accepted << MemberSearchScreenState::kStampCancelled;
        QTest::newRow("went back, refused")
            << "back" << refused << QStringLiteral("로그인한 매장에서만 처리할 수 있습니다.");
        QTest::newRow("opened another member")
            << "other" << accepted << MemberSearchScreenState::kStampCancelled;
    }
    void leavingTheMemberDuringACancellation() {
        QFETCH(QString, meanwhile);
        QFETCH(QByteArray, answer);
        QFETCH(QString, snackBar);
        StateFixture f;
        f.openDone(memberA, detailBody(7, 2));
        f.server.enqueue(ScriptedReply::json(200, answer).heldUntilReleased());
        const auto outcome = f.act(QStringLiteral("stampCancel"));
        QTRY_COMPARE(f.server.heldReplies(), 1);
        f.state->onBackToSearch();
        if (meanwhile == u"other") {
            f.openDone(memberB, detailBody(20, 0));
            QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::couponTab);
            f.server.enqueue(ScriptedReply::json(200, detailBody(21, 0)));
        }
        const qsizetype before = f.server.requests().size();
        f.server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(f.dialogs.snackBars, QStringList{snackBar});
        if (meanwhile == u"back") {
            QVERIFY(!f.state->selectedMember());
            QVERIFY(!f.state->isDetailLoading());
            f.passTheHeldAnswer();
            QCOMPARE(f.server.requests().size(), before + 1);
            return;
        }
        QTRY_VERIFY(!f.state->isDetailLoading());
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"01098761234","mbrsn":"M2"})"));
        QCOMPARE(f.state->memberDetail()->stampCount, 21);
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::stampTab);
    }

    // The earn dialog closed without a count, or with no member open by then: no session check (the
    // expired token stays in place), no call, no message.
    void earnWithoutACount_data() {
        QTest::addColumn<bool>("memberOpen");
        QTest::addColumn<bool>("counted");

        QTest::newRow("dialog answered nothing") << true << false;
        QTest::newRow("no member open") << false << true;
    }
    void earnWithoutACount() {
        QFETCH(bool, memberOpen);
        QFETCH(bool, counted);
        StateFixture f;
        if (memberOpen) {
            f.openDone(memberA, detailBody(7, 2));
        }
        const qsizetype before = f.server.requests().size();
        f.app.clock->advance(2h);
        const auto outcome = f.act(QStringLiteral("earn"), counted ? std::optional<int>(3) : std::nullopt);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(f.dialogs.countRequests, 1);
        QVERIFY(f.dialogs.snackBars.isEmpty());
        QCOMPARE(f.auth()->state().status, AuthStatus::authenticated);
        QVERIFY(!f.state->isStampEarning());
        QCOMPARE(f.server.requests().size(), before);
    }

    // The session ends between the call and the refetch: the refetch says so in the panel, not in a
    // snack bar, and ends the session.
    void refetchFindsTheTokenExpired() {
        StateFixture f;
        f.openDone(memberA, detailBody(7, 2));
        f.server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
        const auto outcome = f.act(QStringLiteral("couponUseCancel"));
        QTRY_COMPARE(f.server.heldReplies(), 1);
        f.app.clock->advance(2h);
        f.server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(f.dialogs.snackBars, QStringList{MemberSearchScreenState::kCouponUseCancelled});
        QTRY_VERIFY(!f.state->isDetailLoading());
        QCOMPARE(f.state->detailError(), std::optional<QString>(MemberSearchScreenState::kSessionExpired));
        QVERIFY(!f.state->memberDetail());
        QCOMPARE(f.state->detailTabIndex(), MemberSearchScreenState::couponTab);
        QCOMPARE(f.auth()->state().status, AuthStatus::unauthenticated);
        QCOMPARE(f.lastRequestPath(), QStringLiteral("/api/Coupon/CouponUseCancel"));
    }

    // An action whose screen has gone while it waited shows and changes nothing: gone while the earn
    // dialog was open, during the call, or when the session it found expired ended (the router takes
    // the screen away then).
    void actionsAfterTheStateWent_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("goneDuring"); // dialog, call, expiryCheck

        QTest::newRow("earn, while the dialog is open") << "earn"
                                                        << "dialog";
        for (const char* action : {"earn", "stampCancel", "couponUse", "couponUseCancel"}) {
            QTest::addRow("%s, during the call", action) << action << "call";
            QTest::addRow("%s, during the expiry check", action) << action << "expiryCheck";
        }
    }
    void actionsAfterTheStateWent() {
        QFETCH(QString, action);
        QFETCH(QString, goneDuring);
        StateFixture f;
        f.openDone(memberA, detailBody(7, 2));
        std::shared_ptr<TaskOutcome<void>> outcome;
        if (goneDuring == u"dialog") {
            f.dialogs.holdNextCount();
            outcome = f.act(action);
            QVERIFY(f.dialogs.isCountHeld());
            f.state.reset();
            f.dialogs.answerHeldCount(3);
        } else if (goneDuring == u"call") {
            f.server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
            outcome = f.act(action);
            QTRY_COMPARE(f.server.heldReplies(), 1);
            f.state.reset();
            f.server.releaseHeld();
        } else {
            connect(f.auth(), &AuthNotifier::stateChanged, this, [&] { f.state.reset(); });
            f.app.clock->advance(2h);
            outcome = f.act(action);
        }
        QTRY_VERIFY(outcome->done);
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        if (goneDuring == u"call") {
            // A transaction's outcome is still told once its screen went; nothing else of it applies.
            QCOMPARE(f.dialogs.snackBars.size(), 1);
        } else {
            QVERIFY(f.dialogs.snackBars.isEmpty());
        }
        const qsizetype before = f.server.requests().size();
        f.passTheHeldAnswer();
        QCOMPARE(f.server.requests().size(), before + 1);
    }

    // The home shell's digits: four are entered and searched after the next frame; others are ignored.
    // A rebuild searches only digits that are new.
    void initialDigits_data() {
        QTest::addColumn<QString>("initial"); // "-" for none
        QTest::addColumn<bool>("searched");

        QTest::newRow("four digits") << "5678" << true;
        QTest::newRow("three") << "567" << false;
        QTest::newRow("five") << "56789" << false;
        QTest::newRow("none") << "-" << false;
    }
    void initialDigits() {
        QFETCH(QString, initial);
        QFETCH(bool, searched);
        StateFixture f;
        f.server.enqueue(ScriptedReply::json(200, twoMembers));
        const std::optional<QString> digits =
            initial == u"-" ? std::nullopt : std::optional<QString>(initial);
        f.state->start(digits);
        QCOMPARE(f.state->digits(), searched ? initial : QString());
        QVERIFY(!f.state->isSearching()); // not yet: after the next frame
        if (!searched) {
            QTest::qWait(0);
            QVERIFY(f.server.requests().isEmpty());
            return;
        }
        QTRY_VERIFY(f.state->hasSearched());
        QCOMPARE(f.server.requests().size(), 1);
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"5678","mbrSn":""})"));
        QCOMPARE(f.state->searchResults().size(), 2);
        QVERIFY(f.window.calls().filter(QStringLiteral("setSize")).isEmpty());

        // The same digits again, or none, change nothing; new ones are entered and searched, and close
        // an open member.
        f.server.enqueue(ScriptedReply::json(200, detailBody(1, 1)));
        f.state->onMemberTap(memberA);
        f.state->onInitialDigitsChanged(initial);
        f.state->onInitialDigitsChanged(std::nullopt);
        QVERIFY(f.state->selectedMember());
        QTRY_VERIFY(!f.state->isDetailLoading());
        f.server.enqueue(ScriptedReply::json(200, R"({"memberInfos":[]})"));
        f.state->onInitialDigitsChanged(QStringLiteral("4321"));
        QVERIFY(!f.state->selectedMember());
        QCOMPARE(f.state->digits(), QStringLiteral("4321"));
        QTRY_COMPARE(f.server.requests().size(), 3);
        QCOMPARE(f.lastRequestBody(), QByteArray(R"({"hp":"4321","mbrSn":""})"));
    }

    // Opening widens a narrow window to 960 and makes its size the minimum; going back lowers only the
    // minimum.
    void windowForDetail_data() {
        QTest::addColumn<QSizeF>("before");
        QTest::addColumn<QStringList>("opening");
        QTest::addColumn<QSizeF>("open");

        QTest::newRow("854 wide is widened")
            << QSizeF(854, 640) << QStringList{"setMinimumSize 960x640", "setSize 960x640"}
            << QSizeF(960, 640);
        QTest::newRow("1200 wide is kept")
            << QSizeF(1200, 700) << QStringList{"setMinimumSize 960x700"} << QSizeF(1200, 700);
    }
    void windowForDetail() {
        QFETCH(QSizeF, before);
        QFETCH(QStringList, opening);
        QFETCH(QSizeF, open);
        StateFixture f;
        f.window.rect.setSize(before);
        f.window.clearCalls();
        f.openDone(memberA, detailBody(1, 1));
        QCOMPARE(f.window.requests(), opening);
        QCOMPARE(f.window.rect.size(), open);

        f.window.clearCalls();
        f.state->onBackToSearch();
        QCOMPARE(f.window.requests(), QStringList{"setMinimumSize 534x400"});
        QCOMPARE(f.window.rect.size(), open);
    }

    // After the first frame, a keypad panel taller than the screen grows the window by the shortfall,
    // rounded up, and makes that height the minimum; once per state.
    void adjustWindowSize_data() {
        QTest::addColumn<double>("panel"); // -1: cannot be measured
        QTest::addColumn<double>("screen");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("20.3 short grows by 21")
            << 420.3 << 400.0 << QStringList{"setMinimumSize 534x661", "setSize 854x661"};
        QTest::newRow("exactly fits") << 400.0 << 400.0 << QStringList{};
        QTest::newRow("room to spare") << 300.0 << 400.0 << QStringList{};
        QTest::newRow("panel not measurable") << -1.0 << 400.0 << QStringList{};
    }
    void adjustWindowSize() {
        QFETCH(double, panel);
        QFETCH(double, screen);
        QFETCH(QStringList, calls);
        StateFixture f;
        int measured = 0;
        f.state->setKeypadPanelKey({
            .panelHeight = [&]() -> std::optional<qreal> {
                ++measured;
                return panel < 0 ? std::nullopt : std::optional<qreal>(panel);
            },
            .screenHeight = [&]() -> std::optional<qreal> { return screen; },
            .isShown = [] { return true; },
        });
        f.window.clearCalls();
        f.state->start(std::nullopt);
        QVERIFY(f.window.calls().isEmpty()); // after the first frame only
        QTRY_COMPARE(measured, 1);
        QCOMPARE(f.window.requests(), calls);

        f.state->adjustWindowSize();
        QCOMPARE(measured, 1);
    }

    // A window manager that fails ends the sizing without a trace on screen: the member still opens.
    void failingWindowManager() {
        DiagnosticCapture log;
        FailingWindowManager failing;
        StateFixture f(true, &failing);
        f.openDone(memberA, detailBody(3, 1));
        QCOMPARE(f.state->memberDetail()->stampCount, 3);
        f.state->onBackToSearch();
        QVERIFY(!f.state->selectedMember());
        QCOMPARE(log.lines(), (QStringList{"MemberSearchScreen.expandWindowForDetail error: no window",
                                           "MemberSearchScreen.restoreWindowSize error: no window"}));
    }
};

STAMPDESK_APP_TEST_MAIN(TestMemberSearchScreenState)
#include "test_member_search_screen_state.moc"
