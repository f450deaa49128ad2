#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "app/ui/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

namespace {
// False also while there is no current screen, since qobject_cast passes null through, so it can
// be polled from the start.
template <typename Screen> bool shows(const StampdeskApp& app) {
    return qobject_cast<Screen*>(app.currentScreen()) != nullptr;
}
} // namespace

class TestStampdeskApp : public QObject {
    Q_OBJECT

private slots:
    void storedSessionRestoresToHome() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        StampdeskApp app(*container);
        app.show();
        // The status is awaited first because the home screen alone proves nothing: it would show
        // before the store has answered too.
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        QTRY_VERIFY(shows<HomeScreen>(app));
    }

    // While the stored credentials are examined the home route shows; it is replaced as soon
    // as the status settles.
    void unknownShowsHomeUntilTheStoreAnswers() {
        AppFixture fixture;
        // Holding the read keeps the status at unknown until release(); without it the store could
        // answer before the checks below.
        fixture.store->hold(MemoryStore::Operation::Read);
        auto container = fixture.makeContainer();
        StampdeskApp app(*container);
        app.show();
        QCOMPARE(container->authProvider()->state().status, AuthStatus::unknown);
        QVERIFY(shows<HomeScreen>(app));
        fixture.store->release();
        QTRY_VERIFY(shows<LoginScreen>(app));
        QCOMPARE(container->authProvider()->state().status, AuthStatus::unauthenticated);
    }

    void expiredStoredSessionIsClearedWithoutNotice() {
        AppFixture fixture;
        fixture.storeSession(
            AppFixture::validToken({{TestTokens::kExpirationClaim, "2026-03-01T08:59:59Z"}}));
        auto container = fixture.makeContainer();
        StampdeskApp app(*container);
        app.show();
        QTRY_VERIFY(shows<LoginScreen>(app));
        // The expired entry must be removed from the store as well, or it would be examined again
        // at the next start.
        QVERIFY(fixture.store->entries().isEmpty());
        QVERIFY(!container->authProvider()->state().sessionExpired);
    }

    // Only a change of status rebuilds the router; clearing the session-expired flag, or a
    // second sign-out, leaves the login screen in place.
    void onlyStatusChangesRebuildTheRouter() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        StampdeskApp app(*container);
        app.show();
        QTRY_VERIFY(shows<LoginScreen>(app));
        // Attached after the login screen has come up, so the route change of the start itself is
        // not counted.
        QSignalSpy routerChanges(container.get(), &ProviderContainer::routerChanged);
        const int builds = app.screenBuilds();
        QWidget* screen = app.currentScreen();

        AuthNotifier* auth = container->authProvider();
        // The status is already unauthenticated, so this sign-out changes the expired flag and
        // nothing else. waitFor() runs the event loop until the task ends, so the flag can be read
        // directly afterwards.
        QCoro::waitFor(auth->logout(true));
        QVERIFY(auth->state().sessionExpired);
        auth->clearSessionExpired();
        QVERIFY(!auth->state().sessionExpired);
        QCoro::waitFor(auth->logout());

        QCOMPARE(routerChanges.count(), 0);
        QCOMPARE(app.screenBuilds(), builds);
        // Comparing the pointer shows that the widget itself was kept, and with it whatever the
        // user had typed.
        QCOMPARE(app.currentScreen(), screen);
    }

    void logoutReturnsToLogin() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        StampdeskApp app(*container);
        app.show();
        QTRY_VERIFY(shows<HomeScreen>(app) &&
                    container->authProvider()->state().status == AuthStatus::authenticated);

        auto* logout = app.currentScreen()->findChild<QToolButton*>(QStringLiteral("logoutButton"));
        QVERIFY(logout);
        QCOMPARE(logout->accessibleName(), QStringLiteral("로그아웃"));
        QTest::mouseClick(logout, Qt::LeftButton);
        QTRY_VERIFY(shows<LoginScreen>(app));
        QVERIFY(fixture.store->entries().isEmpty());
        QVERIFY(!container->authProvider()->state().sessionExpired);
    }

    // A member call answered 401 while the home shell is shown ends the session: the login screen
    // comes with the expiry notice, shown once (the flag is cleared as it shows).
    void unauthorizedCallReturnsToLoginWithTheNotice() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(401, "{}"));
        AppFixture fixture;
        const QString token = AppFixture::validToken();
        fixture.storeSession(token);
        auto container = fixture.makeContainer(server.baseUrl());
        StampdeskApp app(*container);
        app.show();
        QTRY_VERIFY(shows<HomeScreen>(app) &&
                    container->authProvider()->state().status == AuthStatus::authenticated);

        // The call is made on the service directly and not by a screen, so the return to login
        // must come from the handling of the 401 itself. Only its end is awaited; its result does
        // not matter here.
        auto call = startTask(
            container->memberServiceProvider()->addTempMember(QStringLiteral("01012345678"), token));
        QTRY_VERIFY(call->done);
        QTRY_VERIFY(shows<LoginScreen>(app));
        auto* message = app.currentScreen()->findChild<QLabel*>(QStringLiteral("loginMessage"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요."));
        // The flag is already cleared while the message still stands, so the text on screen does
        // not depend on it.
        QVERIFY(!container->authProvider()->state().sessionExpired);
        QVERIFY(fixture.store->entries().isEmpty());
    }

    // A 401 during a grant ends the session while a row question is open: the route change answers the
    // question "no" and closes it, so no redemption follows, and the grant's outcome is still told in
    // the window's snack bar over the login screen.
    void routeChangeAnswersAnOpenQuestionNo() {
        ScriptedServer server;
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer(server.baseUrl());
        StampdeskApp app(*container);
        app.resize(960, 640);
        app.show();
        QTRY_VERIFY(shows<HomeScreen>(app) &&
                    container->authProvider()->state().status == AuthStatus::authenticated);
        auto* home = qobject_cast<HomeScreen*>(app.currentScreen());
        home->state()->select(HomeScreenState::memberSearch);
        auto* search = qobject_cast<MemberSearchScreen*>(home->currentDestination());
        server.enqueue(ScriptedReply::json(200, R"({"stampCount":3,"couponCount":1,"stampLists":[],
            "couponLists":[{"cpN_NO":"CP1","cpN_NM":"아메리카노 무료 쿠폰","cpN_STAT":"IF",
                            "avaL_TERM_END_DT":"2026-12-31"}]})"));
        search->state()->onMemberTap({QStringLiteral("01012345678"), QStringLiteral("M1")});
        QTRY_VERIFY(search->state()->memberDetail());
        QTableView* coupons = nullptr;
        // The table is looked up again on every try, because it may not exist, or not be visible,
        // right after the detail arrives.
        QTRY_VERIFY((coupons = search->findChild<QTableView*>(QStringLiteral("couponTable"))) &&
                    coupons->isVisible());

        server.enqueue(ScriptedReply::json(401, "{}").heldUntilReleased());
        auto grant = startTask(search->state()->onStampEarn());
        // Skips overlays that are finished but not yet deleted. Otherwise the grant's confirmed
        // question could be found in place of the coupon question opened after it.
        auto openOverlay = [&app]() -> ModalOverlay* {
            for (auto* overlay : app.findChildren<ModalOverlay*>()) {
                if (!overlay->isFinished()) {
                    return overlay;
                }
            }
            return nullptr;
        };
        QVERIFY(openOverlay());
        QTest::mouseClick(openOverlay()->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                          Qt::LeftButton);
        // The grant's request has to be waiting at the server before the next question is opened,
        // so that the 401 arrives while that question is up.
        QTRY_COMPARE(server.heldReplies(), 1);

        // An item view takes mouse input on its viewport, so the click goes there, at the centre
        // of the first row's first cell.
        QTest::mouseClick(coupons->viewport(), Qt::LeftButton, {},
                          coupons->visualRect(coupons->model()->index(0, 0)).center());
        QPointer<ModalOverlay> question = openOverlay();
        QVERIFY(question && question->isVisible());
        QCOMPARE(question->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("쿠폰 사용"));
        // The overlay is deleted after the route change, so its answer is recorded by a spy that
        // outlives it.
        QSignalSpy answered(question.data(), &ModalOverlay::finished);
        const qsizetype requests = server.requests().size();

        server.releaseHeld();
        QTRY_VERIFY(shows<LoginScreen>(app));
        QCOMPARE(answered.count(), 1);
        // The first argument of the one finished signal is an invalid value: the question was
        // closed without a choice, which counts as "no".
        QVERIFY(!answered.at(0).at(0).isValid());
        QVERIFY(!openOverlay());
        QTRY_VERIFY(question.isNull());
        QTRY_VERIFY(grant->done);
        QCOMPARE(app.snackBars()->currentMessage(),
                 QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요."));
        // The count was taken with the question open, so an equal number means that no redemption
        // was sent.
        QCOMPARE(server.requests().size(), requests);
    }

    // Signed in from the keyboard alone (Enter in both fields), the worker lands in the home shell with
    // the focus on the rail's selected destination, not on the log-out button that comes first in the
    // window's tab order: a press of Space there signed the worker out.
    void keyboardSignInThenSpaceKeepsTheSession() {
        ScriptedServer server;
        server.enqueue(
            ScriptedReply::json(200, R"({"token":")" + AppFixture::validToken().toUtf8() + R"("})"));
        AppFixture fixture;
        auto container = fixture.makeContainer(server.baseUrl());
        StampdeskApp app(*container);
        app.resize(854, 640);
        app.show();
        app.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QTRY_VERIFY(shows<LoginScreen>(app));

        auto* id = app.currentScreen()->findChild<QLineEdit*>(QStringLiteral("idField"));
        QTRY_COMPARE(QApplication::focusWidget(), id);
        QTest::keyClicks(id, QStringLiteral("staff01"));
        QTest::keyClick(id, Qt::Key_Return);
        auto* password = app.currentScreen()->findChild<QLineEdit*>(QStringLiteral("passwordField"));
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY(shows<HomeScreen>(app) &&
                    container->authProvider()->state().status == AuthStatus::authenticated);

        QWidget* home = app.currentScreen();
        auto* logout = home->findChild<QToolButton*>(QStringLiteral("logoutButton"));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus != logout, "the focus is on 로그아웃");
        // The dashboard has nothing to focus.
        QCOMPARE(focus, home->findChild<QWidget*>(QStringLiteral("navDestination0")));
        QSignalSpy logoutClicks(logout, &QToolButton::clicked);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(logoutClicks.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        QVERIFY(shows<HomeScreen>(app));
    }

    // The root places the window's one snack bar and raises every question over itself; a question
    // still open when the root goes completes with "no".
    void rootHostsTheDialogsAndTheSnackBar() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        // Held by a unique_ptr so that the test can destroy the root while the question is open
        // and the container still lives.
        auto app = std::make_unique<StampdeskApp>(*container);
        app->resize(854, 640);
        app->show();
        QCOMPARE(app->findChildren<SnackBarHost*>().size(), 1);
        app->dialogHost().showSnackBar(QStringLiteral("스탬프가 적립되었습니다."));
        QCOMPARE(app->snackBars()->currentMessage(), QStringLiteral("스탬프가 적립되었습니다."));

        auto answer =
            startTask(app->dialogHost().confirm(QStringLiteral("쿠폰 사용"), QStringLiteral("사용할까요?")));
        auto* overlay = app->findChild<ModalOverlay*>();
        QVERIFY(overlay && overlay->isVisible());
        // The overlay must cover the whole root, or controls beside it could still be clicked.
        QCOMPARE(overlay->geometry(), app->rect());
        app.reset();
        // The outcome is shared with the running task and does not belong to the root, so it can
        // still be read after the root is gone.
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::optional<bool>(false));
    }
};

STAMPDESK_APP_TEST_MAIN(TestStampdeskApp)
#include "test_stampdesk_app.moc"
