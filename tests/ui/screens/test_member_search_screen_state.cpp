#include "app/platform/detached.h"
#include "app/providers/auth_notifier.h"
#include "app/screens/member_search_screen_state.h"
#include "app/services/member_service.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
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
};

// The state over the program's own session holder and member service, talking to a scripted server,
// with a window that is only state. Signed in with a token valid for an hour, unless told otherwise.
struct StateFixture {
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    FakeWindowManager window;
    ScriptedDialogHost dialogs;
    std::unique_ptr<MemberSearchScreenState> state;

    explicit StateFixture(bool signedIn = true, WindowManager* windowManager = nullptr) {
        if (signedIn) {
            app.storeSession(AppFixture::validToken());
        }
        container = app.makeContainer(server.baseUrl());
        const AuthStatus expected = signedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated;
        [&] { QTRY_COMPARE_WITH_TIMEOUT(auth()->state().status, expected, 5000); }();
        window.rect = QRectF(10, 10, 854, 640);
        window.minimum = QSizeF(534, 400);
        state = std::make_unique<MemberSearchScreenState>(*auth(), *container->memberServiceProvider(),
                                                          windowManager ? *windowManager : window, app.clock,
                                                          dialogs);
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

    // A detail answer applies only while its member is still the open one; among fetches for the same
    // member the last to complete wins.
    void lateDetailAnswers_data() {
        QTest::addColumn<QString>("meanwhile"); // what the user does while A's answer is held
        QTest::addColumn<int>("stampCount");    // what shows afterwards; -1 for no detail

        QTest::newRow("went back") << "back" << -1;
        QTest::newRow("opened another member") << "other" << 20;
        QTest::newRow("went back and reopened the same member") << "same" << 10;
        QTest::newRow("refreshed the same member") << "refresh" << 10;
    }
    void lateDetailAnswers() {
        QFETCH(QString, meanwhile);
        QFETCH(int, stampCount);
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

        QVERIFY(!f.state->isDetailLoading());
        if (stampCount < 0) {
            QVERIFY(!f.state->selectedMember());
            QVERIFY(!f.state->memberDetail());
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
            << QSizeF(854, 640) << QStringList{"bounds", "setMinimumSize 960x640", "setSize 960x640"}
            << QSizeF(960, 640);
        QTest::newRow("1200 wide is kept")
            << QSizeF(1200, 700) << QStringList{"bounds", "setMinimumSize 960x700"} << QSizeF(1200, 700);
    }
    void windowForDetail() {
        QFETCH(QSizeF, before);
        QFETCH(QStringList, opening);
        QFETCH(QSizeF, open);
        StateFixture f;
        f.window.rect.setSize(before);
        f.window.clearCalls();
        f.openDone(memberA, detailBody(1, 1));
        QCOMPARE(f.window.calls(), opening);
        QCOMPARE(f.window.rect.size(), open);

        f.window.clearCalls();
        f.state->onBackToSearch();
        QCOMPARE(f.window.calls(), QStringList{"setMinimumSize 534x400"});
        QCOMPARE(f.window.rect.size(), open);
    }

    // After the first frame, a keypad panel taller than the screen grows the window by the shortfall,
    // rounded up, and makes that height the minimum; once per state.
    void adjustWindowSize_data() {
        QTest::addColumn<double>("panel"); // -1: cannot be measured
        QTest::addColumn<double>("screen");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("20.3 short grows by 21")
            << 420.3 << 400.0 << QStringList{"bounds", "setMinimumSize 534x661", "setSize 854x661"};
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
        QCOMPARE(f.window.calls(), calls);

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
