#include "app/core/api/auth_service.h"
#include "app/core/session/auth_notifier.h"
#include "support/app_fixture.h"
#include "support/backoffice_process.h"
#include "support/desk_fixture.h"
#include "support/desk_steps.h"
#include "support/test_main.h"
#include "support/wait_for_value.h"

#include <QLabel>

// The program against the real development back office, over HTTP on loopback.
class TestSigninE2e : public QObject {
    Q_OBJECT

    BackofficeProcess m_backoffice;

private slots:
    void initTestCase() { QVERIFY2(m_backoffice.start(), qPrintable(m_backoffice.errorString())); }

    void tokenClaimsAreReadable() {
        AppFixture fixture;
        fixture.clock = std::make_shared<FakeClock>(QDateTime::currentDateTimeUtc());
        auto container = fixture.makeContainer(m_backoffice.baseUrl());
        AuthService* service = container->authServiceProvider();

        const LoginResult result =
            waitForValue(service->login(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword()));
        QVERIFY2(result.isSuccess(), qPrintable(result.errorMessage().value_or(QString())));
        // The user id passed in is used when the token carries none, so the shop code and name are
        // what show that the claims were read from the token.
        const AuthState state = buildAuthState(*result.token(), BackofficeProcess::demoUserId());
        QCOMPARE(state.shopcd, std::optional<QString>(BackofficeProcess::demoShopCd()));
        QCOMPARE(state.shopnm, std::optional<QString>(BackofficeProcess::demoShopNm()));
        QCOMPARE(state.userid, std::optional<QString>(BackofficeProcess::demoUserId()));
        QVERIFY(state.expiration && !state.expiration->isEmpty());
        // Together the two checks bracket the lifetime: a token issued at noon on the 1st is still
        // valid then and has expired by noon on the 3rd.
        QVERIFY(!state.isTokenExpired(QDateTime::currentDateTimeUtc()));
        QVERIFY(state.isTokenExpired(QDateTime::currentDateTimeUtc().addDays(2)));

        // A wrong password is an ordinary result with a message for the user, not an exception out
        // of the wait.
        const LoginResult refused =
            waitForValue(service->login(BackofficeProcess::demoUserId(), QStringLiteral("x")));
        QCOMPARE(refused.errorMessage(), std::optional<QString>("아이디 또는 비밀번호가 올바르지 않습니다."));
    }

    // A person's path: the login screen, the demo account, the home shell with the shop badge.
    void signInLandsInTheHomeShell() {
        DeskFixture desk(m_backoffice.baseUrl());
        QVERIFY(DeskSteps::signInAsDemo(*desk.app));
        auto* badge = desk.app->currentScreen()->findChild<QLabel*>(QStringLiteral("shopBadgeText"));
        QVERIFY(badge);
        // Shop name, then the code in brackets. Both come from the signed-in session.
        QCOMPARE(badge->text(),
                 BackofficeProcess::demoShopNm() + " (" + BackofficeProcess::demoShopCd() + ")");
        // Signing in also saves the user id, which the next start needs beside the token to
        // restore the session.
        QCOMPARE(desk.fixture.store->value(QStringLiteral("user_id")), std::optional<QString>("demo"));
    }
};

STAMPDESK_APP_TEST_MAIN(TestSigninE2e)
#include "test_signin_e2e.moc"
