#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/update_required_screen.h"
#include "app/ui/stampdesk_app.h"
#include "app/ui/update_required_app.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
#include "support/scripted_server.h"
#include "support/scripted_url_opener.h"
#include "support/startup_fixture.h"
#include "support/test_main.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The version call's answer naming `latestVer` as the latest release.
ScriptedReply versionAnswer(const QByteArray& latestVer) {
    return ScriptedReply::json(
        200, R"({"agentNm":"windows_agent","latestVer":")" + latestVer +
                 R"(","downloadUrl":"https://downloads.example.com/stampdesk/stampdesk-setup.exe",)"
                 R"("resultCd":"0000","resultMsg":"정상 처리되었습니다."})");
}

// The entry with a scripted URL opener and a count of the application roots it made: the
// application root's factory is the only thing that makes a shared-state container.
struct GateFixture : StartupFixture {
    std::shared_ptr<ScriptedUrlOpener> opener = std::make_shared<ScriptedUrlOpener>();
    std::shared_ptr<int> applicationRoots = std::make_shared<int>(0);

    explicit GateFixture(QUrl baseUrl)
        : StartupFixture(std::move(baseUrl)) {
        dependencies.urlOpener = opener;
        dependencies.applicationRoot = [inner = dependencies.applicationRoot, count = applicationRoots](
                                           ProviderOverrides overrides, QWidget* parent) {
            ++*count;
            return inner(std::move(overrides), parent);
        };
    }

    // The widgets the window holds directly: its roots.
    QList<QWidget*> roots() const { return window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }
};

QString versionValue(QWidget* root, const char* row) {
    auto* rowWidget = root->findChild<QWidget*>(QString::fromLatin1(row));
    return rowWidget ? rowWidget->findChild<QLabel*>(QStringLiteral("versionValue"))->text() : QString();
}

bool allPixelsAre(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (color & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(ScriptedReply)

// The application entry run as the host runs it, against a scripted server.
class TestStampdeskMain : public QObject {
    Q_OBJECT

private slots:
    // The window takes its start-up shape, is shown, and holds the application root.
    void startsTheApplicationRootInAShapedWindow() {
        ScriptedServer server;
        server.enqueue(versionAnswer("2.0.1"));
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

    // The gate and the root work with what the entry was given: the server, the version query. Were
    // the gate to read the program's own version (2.0.1), 3.4.5 would be newer and the update screen
    // would show.
    void theGateAndTheRootUseTheEntrysDependencies() {
        ScriptedServer server;
        server.enqueue(versionAnswer("3.4.5"));
        StartupFixture startup(server.baseUrl(), QStringLiteral("3.4.5+9"));
        startup.store->setValue(QStringLiteral("jwt_token"), AppFixture::validToken());
        startup.store->setValue(QStringLiteral("user_id"), QStringLiteral("staff01"));
        startup.run();
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().path(), QStringLiteral("/api/Agent/GetAgentVersionInfo"));
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QVERIFY(app);
        QTRY_VERIFY(qobject_cast<HomeScreen*>(app->currentScreen()));
        QTRY_COMPARE(startup.find<QLabel>("versionLine")->text(), QStringLiteral("v3.4.5"));
    }

    // As a new user meets it: the login screen, an id and a password, and a server that answers 400.
    void signInAnswered400ShowsTheStatus() {
        ScriptedServer server;
        server.enqueue(versionAnswer("2.0.1"));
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
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests().last().path(), QStringLiteral("/api/Auth/GetToken"));
        QVERIFY(startup.store->entries().isEmpty());
    }

    // The version gate at the entry: which one root the window holds, and the diagnostic line.
    void gateChoosesTheRoot_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<bool>("updateRequired");
        QTest::addColumn<QString>("line"); // empty: no diagnostic line

        QTest::newRow("newer release") << versionAnswer("2.0.2") << false << true << "";
        QTest::newRow("same release") << versionAnswer("2.0.1") << false << false << "";
        QTest::newRow("older release") << versionAnswer("2.0.0") << false << false << "";
        QTest::newRow("server down")
            << ScriptedReply() << true << false
            << "Version check failed: Exception: 서버에 연결할 수 없습니다. 네트워크를 확인해주세요.";
        QTest::newRow("code 9999")
            << ScriptedReply::json(200,
                                   R"({"resultCd":"9999","resultMsg":"점검 중입니다.","latestVer":"9.0.0"})")
            << false << false << "Version check failed: Exception: 점검 중입니다.";
        QTest::newRow("empty latestVer") << versionAnswer("") << false << false << "";
        QTest::newRow("two-part latestVer") << versionAnswer("2.1") << false << false << "";
    }
    void gateChoosesTheRoot() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, serverDown);
        QFETCH(bool, updateRequired);
        QFETCH(QString, line);

        ScriptedServer server;
        server.enqueue(reply);
        DiagnosticCapture diagnostics;
        GateFixture startup(serverDown ? ScriptedServer::unusedUrl() : server.baseUrl());
        startup.run();

        QCOMPARE(diagnostics.lines(), line.isEmpty() ? QStringList() : QStringList{line});
        QCOMPARE(server.requests().size(), serverDown ? 0 : 1);
        // The start-up title stays either way.
        QCOMPARE(startup.window->windowTitle(), QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));
        const QList<QWidget*> roots = startup.roots();
        QCOMPARE(roots.size(), 1);
        QTRY_COMPARE(roots.first()->geometry(), startup.window->rect());

        if (updateRequired) {
            auto* root = qobject_cast<UpdateRequiredApp*>(roots.first());
            QVERIFY(root);
            QTRY_VERIFY(root->screen()->isVisible());
            QCOMPARE(versionValue(root, "currentVersionRow"), QStringLiteral("v2.0.1"));
            QCOMPARE(versionValue(root, "latestVersionRow"), QStringLiteral("v2.0.2"));
            // Nothing of the application: no container was made, no screen of it exists.
            QCOMPARE(*startup.applicationRoots, 0);
            QVERIFY(!startup.find<StampdeskApp>("stampdeskApp"));
            QVERIFY(startup.window->findChildren<LoginScreen*>().isEmpty());
            QVERIFY(startup.window->findChildren<HomeScreen*>().isEmpty());
        } else {
            auto* app = qobject_cast<StampdeskApp*>(roots.first());
            QVERIFY(app);
            QCOMPARE(*startup.applicationRoots, 1);
            QTRY_VERIFY(qobject_cast<LoginScreen*>(app->currentScreen()));
            QVERIFY(startup.window->findChildren<UpdateRequiredScreen*>().isEmpty());
        }
    }

    // While the server is asked, the window is shown and holds nothing but its page background.
    void duringTheCheckTheWindowShowsOnlyThePageBackground() {
        ScriptedServer server;
        server.enqueue(versionAnswer("2.0.1").heldUntilReleased());
        GateFixture startup(server.baseUrl());
        const auto outcome = startTask(stampdeskMain(startup.window.get(), startup.dependencies));
        QTRY_COMPARE(server.heldReplies(), 1);

        QVERIFY(startup.window->isVisible());
        QVERIFY(startup.window->findChildren<QWidget*>().isEmpty());
        QVERIFY(allPixelsAre(startup.window->grab().toImage(), Theme::pageBackgroundColor));
        QVERIFY(!outcome->done);

        server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        QCOMPARE(startup.roots().size(), 1);
        QCOMPARE(*startup.applicationRoots, 1);
    }

    // A window destroyed while the server is asked gets no root, and the entry ends normally.
    void windowDestroyedDuringTheCheckGetsNoRoot_data() {
        QTest::addColumn<QByteArray>("latestVer");
        QTest::newRow("application root") << QByteArray("2.0.1");
        QTest::newRow("update-required root") << QByteArray("2.0.2");
    }
    void windowDestroyedDuringTheCheckGetsNoRoot() {
        QFETCH(QByteArray, latestVer);
        ScriptedServer server;
        server.enqueue(versionAnswer(latestVer).heldUntilReleased());
        GateFixture startup(server.baseUrl());
        const auto outcome = startTask(stampdeskMain(startup.window.get(), startup.dependencies));
        QTRY_COMPARE(server.heldReplies(), 1);

        startup.window.reset();
        server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        QCOMPARE(*startup.applicationRoots, 0);
    }

    // The update-required root has no text theme of its own, while the entry has given the whole
    // program the application's default font: every text must name Noto Sans KR itself, and every
    // control has a name for assistive technology.
    void updateRootNamesItsFontAndItsControls() {
        ScriptedServer server;
        server.enqueue(versionAnswer("2.0.2"));
        GateFixture startup(server.baseUrl());
        startup.run();
        auto* root = startup.find<UpdateRequiredApp>("updateRequiredApp");
        QVERIFY(root);
        QTRY_VERIFY(root->screen()->isVisible());

        int texts = 0;
        int controls = 0;
        const auto widgets = root->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            const auto* label = qobject_cast<QLabel*>(widget);
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const bool hasText = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty());
            if (hasText) {
                ++texts;
                QVERIFY2(widget->testAttribute(Qt::WA_SetFont), qPrintable(widget->objectName()));
                QCOMPARE(widget->font().families().value(0), QStringLiteral("Noto Sans KR"));
            }
            if (button || widget->focusPolicy() != Qt::NoFocus) {
                ++controls;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(accessible);
                QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
                QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            }
        }
        // Title, message, two labels and two values; the download button.
        QCOMPARE(texts, 7);
        QCOMPARE(controls, 1);
    }
};

STAMPDESK_APP_TEST_MAIN(TestStampdeskMain)
#include "test_stampdesk_main.moc"
