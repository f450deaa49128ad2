#include "app/core/session/auth_notifier.h"
#include "app/ui/app_routes.h"
#include "app/ui/components/digit_display.h"
#include "app/ui/components/progress_button.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/member_registration_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/app_fixture.h"
#include "support/scripted_dialog_host.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "toolkit/progress_ring.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const QByteArray kAccepted = R"({"resultCd":"0000","resultMsg":"등록되었습니다"})";

// A signed-in container against a scripted server, and the dialogs the screens report to.
struct SessionFixture {
    // Members are destroyed in reverse order, so the container goes before the app fixture and
    // server it was made from.
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    ScriptedDialogHost dialogs;

    SessionFixture() {
        // The session has to be stored before the container is made, so that the container can
        // start from it.
        app.storeSession(AppFixture::validToken());
        container = app.makeContainer(server.baseUrl());
    }
    bool signedIn() const { return container->authProvider()->state().status == AuthStatus::authenticated; }
};

// Clicks one key per character: a digit is appended to the name, so '5' finds "keypadKey5", while
// 'C' and '<' stand for clear and backspace.
void press(const QWidget* root, const QString& keys) {
    for (const QChar key : keys) {
        QString name = QStringLiteral("keypadKey") + key;
        if (key == u'C') {
            name = QStringLiteral("keypadKeyClear");
        } else if (key == u'<') {
            name = QStringLiteral("keypadKeyBackspace");
        }
        auto* button = root->findChild<QAbstractButton*>(name);
        // A failed check returns from this helper only, so the remaining keys stay unpressed but
        // the calling test runs on.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// What a screen reader hears of the eleven boxes, joined.
QString boxNames(const QWidget* root) {
    QStringList names;
    for (int i = 0; i < 11; ++i) {
        // Boxes are read by index, so a digit in the wrong place changes the joined text; an empty
        // box contributes "빈 칸".
        names << accessibleName(root->findChild<QWidget*>(QStringLiteral("digitBox%1").arg(i)));
    }
    return names.join(u'|');
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Because this Q_OBJECT class is declared in a .cpp file, its moc output has to be
// included after it.
class TestMemberRegistrationScreen : public QObject {
    Q_OBJECT

private slots:
    void readsTheNumberFromTheKeypad() {
        SessionFixture f;
        QStringList registered;
        MemberRegistrationScreen screen(screenServices(*f.container, f.dialogs),
                                        [&](const QString& phone) { registered << phone; });
        screen.resize(800, 700);
        screen.show();
        auto* title = screen.findChild<QLabel*>(QStringLiteral("registrationTitle"));
        auto* prompt = screen.findChild<QLabel*>(QStringLiteral("registrationPrompt"));
        QCOMPARE(title->text(), QStringLiteral("회원등록"));
        QCOMPARE(prompt->text(), QStringLiteral("전화번호 11자리를 입력하세요"));
        auto* button = screen.findChild<ProgressButton*>(QStringLiteral("registerButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("등록"));
        QCOMPARE(accessibleName(button), QStringLiteral("등록"));
        QCOMPARE(boxNames(&screen), QStringList(11, QStringLiteral("빈 칸")).join(u'|'));

        // Ten digits are one short, so the button must still be disabled; the 8 that follows
        // completes 01012345678.
        press(&screen, QStringLiteral("0101234567"));
        QVERIFY(!button->isEnabled());
        press(&screen, QStringLiteral("8"));
        QVERIFY(button->isEnabled());
        press(&screen, QStringLiteral("9")); // a twelfth digit changes nothing
        QCOMPARE(boxNames(&screen), QStringLiteral("0|1|0|1|2|3|4|5|6|7|8"));

        press(&screen, QStringLiteral("<"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(boxNames(&screen), QStringLiteral("0|1|0|1|2|3|4|5|6|7|빈 칸"));
        QTest::mouseClick(button, Qt::LeftButton); // disabled: nothing happens
        press(&screen, QStringLiteral("C"));
        QCOMPARE(boxNames(&screen), QStringList(11, QStringLiteral("빈 칸")).join(u'|'));
        // The length alone is not enough: 015 is refused here, while the other tests register
        // numbers starting with 010 and 017.
        press(&screen, QStringLiteral("01512345678")); // eleven digits, not a mobile number
        QVERIFY(!button->isEnabled());
        // Gives an unwanted request time to reach the server; without the wait the count could be
        // zero merely because nothing had arrived yet.
        QTest::qWait(50);
        QCOMPARE(f.server.requests().size(), 0);
        QVERIFY(registered.isEmpty());
    }

    // While the call runs the button shows the ring instead of its label, is disabled and busy to a
    // screen reader; the answer brings the snack bar and the report to the shell.
    void registeringShowsTheRingThenTheOutcome() {
        SessionFixture f;
        QTRY_VERIFY(f.signedIn());
        // Holding the reply keeps the call open until releaseHeld(), so the busy state can be
        // checked without racing the answer.
        f.server.enqueue(ScriptedReply::json(200, kAccepted).heldUntilReleased());
        QStringList registered;
        MemberRegistrationScreen screen(screenServices(*f.container, f.dialogs),
                                        [&](const QString& phone) { registered << phone; });
        screen.resize(800, 700);
        screen.show();
        auto* button = screen.findChild<ProgressButton*>(QStringLiteral("registerButton"));
        press(&screen, QStringLiteral("01712345678"));
        QTest::mouseClick(button, Qt::LeftButton);

        // These checks do not wait, so the button must change within the click itself, before any
        // answer can arrive.
        QVERIFY(!button->isEnabled());
        QVERIFY(button->text().isEmpty());
        QVERIFY(button->ring()->isVisible());
        QCOMPARE(button->ring()->size(), QSize(20, 20));
        // Both centres are in the button's coordinates. For a 232 by 48 button, a 20 by 20 ring at
        // (106, 14) has its centre at (115, 23), as the button does, since QRect rounds down.
        QCOMPARE(button->ring()->geometry().center(), button->rect().center());
        // Qt owns and caches this interface, so the same pointer can be asked again for the live
        // state once the call has ended.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("등록"));
        QVERIFY(accessible->state().busy);
        // A held reply shows that the request has arrived; only then is there a first request to
        // read.
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QCOMPARE(f.server.requests().first().body, QByteArray(R"({"hp":"01712345678","joinType":"PC"})"));

        f.server.releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.snackBars, QStringList{QStringLiteral("회원이 등록되었습니다.")},
                                  5000);
        // Checked without waiting: the callback must already have run when the snack bar is seen,
        // whereas the button may recover slightly later.
        QCOMPARE(registered, QStringList{QStringLiteral("01712345678")});
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("등록"));
        QVERIFY(!button->ring()->isVisible());
        QVERIFY(!accessible->state().busy);
    }

    void aFailureKeepsTheNumber() {
        SessionFixture f;
        QTRY_VERIFY(f.signedIn());
        // The refusal travels in resultCd with HTTP status 200. The message expected below is the
        // app's own wording, not the server's "중복".
        f.server.enqueue(ScriptedReply::json(200, R"({"resultCd":"9999","resultMsg":"중복"})"));
        QStringList registered;
        MemberRegistrationScreen screen(screenServices(*f.container, f.dialogs),
                                        [&](const QString& phone) { registered << phone; });
        screen.show();
        press(&screen, QStringLiteral("01012345678"));
        QTest::mouseClick(screen.findChild<QAbstractButton*>(QStringLiteral("registerButton")),
                          Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.dialogs.snackBars, QStringList{QStringLiteral("이미 가입된 회원입니다.")},
                                  5000);
        QVERIFY(registered.isEmpty());
        QCOMPARE(boxNames(&screen), QStringLiteral("0|1|0|1|2|3|4|5|6|7|8"));
        QTRY_VERIFY(screen.findChild<QAbstractButton*>(QStringLiteral("registerButton"))->isEnabled());
    }

    // Natural sizes while the area allows them; narrower, the digit row and then the keypad shrink
    // as a whole while the button keeps its size; lower, the column scrolls and nothing shrinks.
    void layoutShrinksWhenNarrowAndScrollsWhenLow_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("keypad");
        QTest::addColumn<bool>("scrollsVertically");
        QTest::newRow("roomy") << QSize(800, 720) << QSize(484, 44) << QSize(232, 256) << false;
        // The display gets 340 - 48 = 292 and keeps its proportions: 44 * 292 / 484 is about 26.5,
        // hence 27. The keypad's 232 still fits, so it stays at full size.
        QTest::newRow("narrow") << QSize(340, 720) << QSize(292, 27) << QSize(232, 256) << false;
        // Display, keypad and button alone need 44 + 256 + 48 = 348, more than the 320 available,
        // so the column must scroll.
        QTest::newRow("low") << QSize(800, 320) << QSize(484, 44) << QSize(232, 256) << true;
    }
    void layoutShrinksWhenNarrowAndScrollsWhenLow() {
        QFETCH(QSize, area);
        QFETCH(QSize, display);
        QFETCH(QSize, keypad);
        QFETCH(bool, scrollsVertically);
        SessionFixture f;
        MemberRegistrationScreen screen(screenServices(*f.container, f.dialogs), [](const QString&) {});
        screen.resize(area);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* digits = screen.findChild<DigitDisplay*>(QStringLiteral("digitDisplay"));
        // Layout may settle after the window is exposed, so this first size is polled; the later
        // ones are then compared directly.
        QTRY_COMPARE(digits->size(), display);
        QCOMPARE(screen.findChild<QWidget*>(QStringLiteral("numberKeypad"))->size(), keypad);
        QCOMPARE(screen.findChild<QWidget*>(QStringLiteral("registerButton"))->size(), QSize(232, 48));
        auto* scroll = screen.findChild<QScrollArea*>(QStringLiteral("registrationScroll"));
        // A scroll bar's maximum is above zero only when the content is larger than the viewport.
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrollsVertically);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }

    // After a success the shell moves to member search with the number's last four digits.
    void theShellSearchesTheRegisteredNumber() {
        SessionFixture f;
        QTRY_VERIFY(f.signedIn());
        // Only the registration gets a scripted reply; the checks below need the digits entered on
        // the search, not its results.
        f.server.enqueue(ScriptedReply::json(200, kAccepted));
        HomeScreen home(screenServices(*f.container, f.dialogs));
        home.resize(854, 600);
        home.show();
        QTest::mouseClick(home.findChild<QAbstractButton*>(QStringLiteral("navDestination2")),
                          Qt::LeftButton);
        // QPointer becomes null when the widget is deleted, which lets the end of the test check
        // that the shell disposed of the old screen.
        QPointer<QWidget> registration = home.currentDestination();
        QVERIFY(qobject_cast<MemberRegistrationScreen*>(registration));

        press(registration, QStringLiteral("01012345678"));
        QTest::mouseClick(registration->findChild<QAbstractButton*>(QStringLiteral("registerButton")),
                          Qt::LeftButton);
        // The current destination is fetched anew on each poll, because the shell replaces the
        // widget once the registration succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MemberSearchScreen*>(home.currentDestination()), 5000);
        auto* search = qobject_cast<MemberSearchScreen*>(home.currentDestination());
        // The shell may already have taken its hand-over back; the digits stay entered on the search.
        QCOMPARE(search->state()->digits(), QStringLiteral("5678"));
        QCOMPARE(f.dialogs.snackBars, QStringList{QStringLiteral("회원이 등록되었습니다.")});
        // Polled because the old screen may be deleted only after the shell has switched, on a
        // later turn of the event loop.
        QTRY_VERIFY(registration.isNull());
    }
};

STAMPDESK_APP_TEST_MAIN(TestMemberRegistrationScreen)
#include "test_member_registration_screen.moc"
