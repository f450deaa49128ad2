#include "app/core/session/auth_notifier.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/login_screen_state.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

struct LoginScreenFixture {
    // The member order matters: the screen holds a reference into the container, and the container
    // talks to the server. Destruction runs the other way round, so each goes before what it
    // depends on.
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<LoginScreen> screen;

    LoginScreenFixture() {
        container = app.makeContainer(server.baseUrl());
        // Startup works out the auth status asynchronously. Waiting for it here keeps a test from
        // opening the screen in an intermediate state.
        QTRY_COMPARE_WITH_TIMEOUT(container->authProvider()->state().status, AuthStatus::unauthenticated,
                                  5000);
    }
    // Can be called again to imitate a later arrival at the screen: a new LoginScreen is built on
    // the same auth provider, then the assignment destroys the former one.
    void open() {
        screen = std::make_unique<LoginScreen>(*container->authProvider());
        screen->resize(854, 640);
        screen->show();
    }
    // Needs an open screen, as it searches below it. Returns null if no child has that type and
    // name.
    template <typename T> T* find(const char* name) const {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    QLabel* message() const { return find<QLabel>("loginMessage"); }
    // Sets the text directly and so replaces earlier content; no key events are involved.
    void type(const QString& id, const QString& password) {
        find<QLineEdit>("idField")->setText(id);
        find<QLineEdit>("passwordField")->setText(password);
    }
    void pressLogin() { QTest::mouseClick(find<QPushButton>("loginButton"), Qt::LeftButton); }
};

} // namespace

class TestLoginScreen : public QObject {
    Q_OBJECT

private slots:
    void validation_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("idError");
        QTest::addColumn<bool>("passwordError");

        QTest::newRow("both empty") << ""
                                    << "" << true << true;
        // An id made of blanks counts as missing, since it is trimmed. The password is not
        // trimmed, so only an empty one is refused.
        QTest::newRow("blank id") << "   "
                                  << "pw" << true << false;
        QTest::newRow("empty password") << "staff01"
                                        << "" << false << true;
    }
    void validation() {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(bool, idError);
        QFETCH(bool, passwordError);
        LoginScreenFixture f;
        f.open();
        f.type(id, password);
        f.pressLogin();

        auto* idMessage = f.find<QLabel>("idError");
        auto* passwordMessage = f.find<QLabel>("passwordError");
        QCOMPARE(idMessage->isVisible(), idError);
        QCOMPARE(passwordMessage->isVisible(), passwordError);
        if (idError) {
            QCOMPARE(idMessage->text(), QStringLiteral("아이디를 입력해주세요."));
        }
        if (passwordError) {
            QCOMPARE(passwordMessage->text(), QStringLiteral("비밀번호를 입력해주세요."));
        }
        // Gives a wrongly sent request time to reach the server; without the pause the next check
        // could pass too early.
        QTest::qWait(50);
        QVERIFY(f.server.requests().isEmpty());
        // A refused form must not leave the screen in its loading state.
        QVERIFY(f.find<QPushButton>("loginButton")->isEnabled());
    }

    // The id is sent and stored trimmed; a password of blanks is content and goes as typed.
    void signsInWithTrimmedIdOnEnter() {
        LoginScreenFixture f;
        // Builds a body of the form {"token":"..."} around a token from the fixture.
        f.server.enqueue(
            ScriptedReply::json(200, R"({"token":")" + AppFixture::validToken().toUtf8() + R"("})"));
        f.open();
        f.type(QStringLiteral("  staff01 "), QStringLiteral("  "));
        // Return in the password field submits the form; the button is not pressed here.
        QTest::keyClick(f.find<QLineEdit>("passwordField"), Qt::Key_Return);

        // The body and the stored id are compared only after sign-in is complete, when the request
        // has surely been received.
        QTRY_COMPARE(f.container->authProvider()->state().status, AuthStatus::authenticated);
        // "  staff01 " goes out as "staff01", while the two blanks of the password are kept.
        QCOMPARE(f.server.lastBody(), QByteArray(R"({"userid":"staff01","password":"  "})"));
        QCOMPARE(f.app.store->value(QStringLiteral("user_id")), std::optional<QString>("staff01"));
    }

    void showsLoadingThenTheFailure() {
        LoginScreenFixture f;
        // Sends the 401 status but never finishes the body. That holds the loading state long
        // enough to inspect it, and the attempt then ends as a timeout, not as wrong credentials.
        f.server.enqueue(ScriptedReply::headersThenStall(401, "application/json", "{"));
        f.open();
        f.type(QStringLiteral("staff01"), QStringLiteral("wrong"));
        f.pressLogin();

        auto* button = f.find<QPushButton>("loginButton");
        QVERIFY(!button->isEnabled());
        // While loading, the label gives way to the progress indicator; the text returns with the
        // failure.
        QVERIFY(button->text().isEmpty());
        QVERIFY(f.find<QWidget>("loginProgress")->isVisible());
        QVERIFY(!f.message()->isVisible());

        // The stalled answer ends in the receive time limit.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
        QCOMPARE(button->text(), QStringLiteral("로그인"));
        QVERIFY(f.message()->isVisible());
        QCOMPARE(f.message()->text(), QStringLiteral("서버 응답 시간이 초과되었습니다."));
        // The typed password is kept after a failure, so the user can simply try again.
        QCOMPARE(f.find<QLineEdit>("passwordField")->text(), QStringLiteral("wrong"));
    }

    void unreachableServerShowsItsMessage() {
        LoginScreenFixture f;
        // Stopped only now, because the fixture needed the server's address to build the
        // container.
        f.server.stop();
        f.open();
        f.type(QStringLiteral("staff01"), QStringLiteral("pw"));
        f.pressLogin();
        QTRY_VERIFY(f.message()->isVisible());
        QCOMPARE(f.message()->text(), QStringLiteral("서버에 연결할 수 없습니다. 네트워크를 확인해주세요."));
    }

    // After the server refused the token the notice shows once; a failed sign-in replaces it
    // and a later arrival shows nothing.
    void expiryNoticeShowsOnce() {
        LoginScreenFixture f;
        f.server.enqueue(ScriptedReply::json(401, "{}"));
        // logout(true) marks the session as expired. It runs to completion before the screen
        // opens, so the notice is already due at that point.
        QCoro::waitFor(f.container->authProvider()->logout(true));
        f.open();
        QTRY_VERIFY(f.message()->isVisible());
        QCOMPARE(f.message()->text(), QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요."));
        // Showing the notice also resets the flag in the shared auth state, which is why a screen
        // opened later has nothing to show.
        QVERIFY(!f.container->authProvider()->state().sessionExpired);

        f.type(QStringLiteral("staff01"), QStringLiteral("wrong"));
        f.pressLogin();
        // Waits for the text and not for visibility: the label is already visible with the expiry
        // notice, so a visibility check would succeed at once.
        QTRY_COMPARE(f.message()->text(), QStringLiteral("아이디 또는 비밀번호가 올바르지 않습니다."));

        f.open();
        // The notice can appear a little after opening, so its absence means something only after
        // a pause.
        QTest::qWait(50);
        QVERIFY(!f.message()->isVisible());
    }

    void plainSignOutShowsNoNotice() {
        LoginScreenFixture f;
        // Without the argument the sign-out counts as the user's own choice and leaves no expiry
        // notice.
        QCoro::waitFor(f.container->authProvider()->logout());
        f.open();
        QTest::qWait(50);
        QVERIFY(!f.message()->isVisible());
    }

    void accessibleNames() {
        LoginScreenFixture f;
        f.open();
        QCOMPARE(f.find<QLineEdit>("idField")->accessibleName(), QStringLiteral("아이디"));
        QCOMPARE(f.find<QLineEdit>("passwordField")->accessibleName(), QStringLiteral("비밀번호"));
        // Dots instead of characters: the echo mode is checked along with the names because it
        // also affects what a screen reader may read out.
        QCOMPARE(f.find<QLineEdit>("passwordField")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.find<QPushButton>("loginButton")->accessibleName(), QStringLiteral("로그인"));
    }
};

STAMPDESK_APP_TEST_MAIN(TestLoginScreen)
#include "test_login_screen.moc"
