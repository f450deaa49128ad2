#include "app/providers/auth_notifier.h"
#include "app/screens/home_screen.h"
#include "app/screens/login_screen.h"
#include "app/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/test_main.h"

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
};

STAMPDESK_APP_TEST_MAIN(TestStampdeskApp)
#include "test_stampdesk_app.moc"
