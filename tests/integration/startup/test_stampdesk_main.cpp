#include "app/providers/auth_notifier.h"
#include "app/screens/home_screen.h"
#include "app/screens/login_screen.h"
#include "app/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/startup_fixture.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The application entry run as the host runs it, against a scripted server.
class TestStampdeskMain : public QObject {
    Q_OBJECT

private slots:
    // The window takes its start-up shape, is shown, and holds the application root.
    void startsTheApplicationRootInAShapedWindow() {
        ScriptedServer server;
        StartupFixture startup(server.baseUrl());
        startup.run();

        QWidget& window = *startup.window;
        QVERIFY(window.isVisible());
        QCOMPARE(window.frameGeometry().size(), QSize(854, 640));
        // Centred in the fake display's visible area, 1920 x 1040.
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(960 - 427, 520 - 320));
        QCOMPARE(window.windowTitle(), QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QVERIFY(app);
        QCOMPARE(app->parentWidget(), &window);
        QTRY_VERIFY(qobject_cast<LoginScreen*>(app->currentScreen()));
        QTRY_COMPARE(app->geometry(), window.rect());
    }

    // The root works with what the entry was given: the server, the version query.
    void theRootUsesTheEntrysDependencies() {
        ScriptedServer server;
        StartupFixture startup(server.baseUrl(), QStringLiteral("3.4.5+9"));
        startup.store->setValue(QStringLiteral("jwt_token"), AppFixture::validToken());
        startup.store->setValue(QStringLiteral("user_id"), QStringLiteral("staff01"));
        startup.run();
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QTRY_VERIFY(qobject_cast<HomeScreen*>(app->currentScreen()));
        QTRY_COMPARE(startup.find<QLabel>("versionLine")->text(), QStringLiteral("v3.4.5"));
    }

    // As a new user meets it: the login screen, an id and a password, and a server that answers 400.
    void signInAnswered400ShowsTheStatus() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(400, R"({"title":"Bad Request"})"));
        StartupFixture startup(server.baseUrl());
        startup.run();
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QTRY_VERIFY(qobject_cast<LoginScreen*>(app->currentScreen()));

        startup.find<QLineEdit>("idField")->setText(QStringLiteral("staff01"));
        startup.find<QLineEdit>("passwordField")->setText(QStringLiteral("pw"));
        QTest::mouseClick(startup.find<QPushButton>("loginButton"), Qt::LeftButton);

        auto* message = startup.find<QLabel>("loginMessage");
        QTRY_VERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("서버 오류가 발생했습니다. (400)"));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path(), QStringLiteral("/api/Auth/GetToken"));
        QVERIFY(startup.store->entries().isEmpty());
    }
};

STAMPDESK_APP_TEST_MAIN(TestStampdeskMain)
#include "test_stampdesk_main.moc"
