#include "app/core/session/auth_notifier.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/member_registration_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/backoffice_process.h"
#include "support/desk_fixture.h"
#include "support/test_main.h"
#include "support/wait_for_value.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>

namespace {

// Finds each key by object name, "keypadKey" plus the digit, so "0" is keypadKey0. A missing key
// marks the test as failed and ends the typing; QVERIFY returns from this helper, not from its
// caller.
void press(const QWidget* root, const QString& digits) {
    for (const QChar digit : digits) {
        auto* key = root->findChild<QAbstractButton*>(QStringLiteral("keypadKey") + digit);
        QVERIFY(key);
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

} // namespace

// Registration against the real development back office, through the window's own dialog host
// and snack bar.
class TestRegistrationE2e : public QObject {
    Q_OBJECT

    BackofficeProcess m_backoffice;

private slots:
    void initTestCase() { QVERIFY2(m_backoffice.start(), qPrintable(m_backoffice.errorString())); }

    void aNewNumberIsRegisteredAndSearched() {
        DeskFixture desk(m_backoffice.baseUrl());
        StampdeskApp& app = *desk.app;
        ProviderContainer* container = desk.container.get();
        // The start-up check has to settle first: until it has read the store, the status is
        // unknown and not yet signed out.
        QTRY_COMPARE_WITH_TIMEOUT(container->authProvider()->state().status, AuthStatus::unauthenticated,
                                  5000);
        // login() yields the refusal's text, or nullopt when the sign-in succeeded.
        const std::optional<QString> refused = waitForValue(container->authProvider()->login(
            BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword()));
        QCOMPARE(refused, std::nullopt);
        // The home screen may replace the login screen a little after login() returns, so this
        // waits for it before taking the pointer.
        QTRY_VERIFY(qobject_cast<HomeScreen*>(app.currentScreen()));
        auto* home = qobject_cast<HomeScreen*>(app.currentScreen());

        const QString phone = QStringLiteral("01024688642");
        QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("navDestination2")),
                          Qt::LeftButton);
        QWidget* registration = home->currentDestination();
        QVERIFY(qobject_cast<MemberRegistrationScreen*>(registration));
        press(registration, phone);
        QTest::mouseClick(registration->findChild<QAbstractButton*>(QStringLiteral("registerButton")),
                          Qt::LeftButton);

        // Allows ten seconds, since the answer comes from the back office over HTTP.
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBars()->currentMessage(), QStringLiteral("회원이 등록되었습니다."),
                                  10000);
        QVERIFY(app.snackBars()->isShowing());
        // Success has moved the home screen on to the search without a click.
        auto* search = qobject_cast<MemberSearchScreen*>(home->currentDestination());
        QVERIFY(search);
        // The search runs at once for the last four digits and finds the new member.
        QCOMPARE(search->state()->digits(), QStringLiteral("8642"));
        // Results are read once the search has finished; before that, an empty list would say
        // nothing about the new member.
        QTRY_VERIFY_WITH_TIMEOUT(search->state()->hasSearched(), 10000);
        QStringList cells;
        for (const MemberInfo& member : search->state()->searchResults()) {
            cells << member.cell;
        }
        QVERIFY2(cells.contains(phone), qPrintable(cells.join(QStringLiteral(", "))));

        // The back office holds the member now: the same number again is refused as a member.
        QTest::mouseClick(home->findChild<QAbstractButton*>(QStringLiteral("navDestination2")),
                          Qt::LeftButton);
        // The destination is asked for again after the click instead of reusing the first pointer,
        // which may no longer be the screen shown.
        registration = home->currentDestination();
        QVERIFY(qobject_cast<MemberRegistrationScreen*>(registration));
        press(registration, phone);
        QTest::mouseClick(registration->findChild<QAbstractButton*>(QStringLiteral("registerButton")),
                          Qt::LeftButton);
        // This text differs from the success message, so a message left over from the first
        // registration cannot satisfy the wait.
        QTRY_COMPARE_WITH_TIMEOUT(app.snackBars()->currentMessage(),
                                  QStringLiteral("이미 가입된 회원입니다."), 10000);
        // A refusal stays on the registration screen, unlike the success above, which moved to the
        // search.
        QCOMPARE(home->currentDestination(), registration);
    }
};

STAMPDESK_APP_TEST_MAIN(TestRegistrationE2e)
#include "test_registration_e2e.moc"
