#include "app/components/dialog_host.h"
#include "app/providers/auth_notifier.h"
#include "app/screens/home_screen.h"
#include "app/screens/login_screen.h"
#include "app/services/member_service.h"
#include "app/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/task_outcome.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

namespace {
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
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        QTRY_VERIFY(shows<HomeScreen>(app));
    }

    // While the stored credentials are examined the home route shows; it is replaced as soon
    // as the status settles.
    void unknownShowsHomeUntilTheStoreAnswers() {
        AppFixture fixture;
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
        QSignalSpy routerChanges(container.get(), &ProviderContainer::routerChanged);
        const int builds = app.screenBuilds();
        QWidget* screen = app.currentScreen();

        AuthNotifier* auth = container->authProvider();
        QCoro::waitFor(auth->logout(true));
        QVERIFY(auth->state().sessionExpired);
        auth->clearSessionExpired();
        QVERIFY(!auth->state().sessionExpired);
        QCoro::waitFor(auth->logout());

        QCOMPARE(routerChanges.count(), 0);
        QCOMPARE(app.screenBuilds(), builds);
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

        auto call = startTask(
            container->memberServiceProvider()->addTempMember(QStringLiteral("01012345678"), token));
        QTRY_VERIFY(call->done);
        QTRY_VERIFY(shows<LoginScreen>(app));
        auto* message = app.currentScreen()->findChild<QLabel*>(QStringLiteral("loginMessage"));
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요."));
        QVERIFY(!container->authProvider()->state().sessionExpired);
        QVERIFY(fixture.store->entries().isEmpty());
    }

    // The root places the window's one snack bar and raises every question over itself; a question
    // still open when the root goes completes with "no".
    void rootHostsTheDialogsAndTheSnackBar() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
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
        QCOMPARE(overlay->geometry(), app->rect());
        app.reset();
        QTRY_VERIFY(answer->done);
        QCOMPARE(answer->value, std::optional<bool>(false));
    }
};

STAMPDESK_APP_TEST_MAIN(TestStampdeskApp)
#include "test_stampdesk_app.moc"
