#include "app/core/ports/version_query.h"
#include "app/ui/stampdesk_app.h"
#include "app/ui/update_required_app.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/diagnostic_capture.h"
#include "support/scripted_url_opener.h"
#include "support/startup_fixture.h"
#include "support/test_main.h"

#include <QLabel>
#include <QPushButton>

// The whole start as the host runs it, against the real development back office over HTTP on
// loopback, with the program's own installed version.
class TestStartupE2e : public QObject {
    Q_OBJECT

private slots:
    void startsTheRootTheBackOfficeCallsFor_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("updateRequired");
        // 2.0.2 is one step above the program's 2.0.1, enough to call for the update. Without
        // arguments the back office names the program's own version.
        QTest::newRow("newer latest version") << QStringList{"--latest-version", "2.0.2"} << true;
        QTest::newRow("default: the program's own version") << QStringList() << false;
    }
    void startsTheRootTheBackOfficeCallsFor() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, updateRequired);
        // Local to the test rather than a member, because the version is a start argument and each
        // row needs a process of its own.
        BackofficeProcess backoffice(arguments);
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));

        DiagnosticCapture diagnostics;
        StartupFixture startup(backoffice.baseUrl());
        // Puts the real version query in the fixture's dependencies. This has to happen before
        // run(), which does the version check.
        startup.dependencies.versionQuery = std::make_shared<VersionQuery>();
        startup.dependencies.urlOpener = std::make_shared<ScriptedUrlOpener>();
        // The back office's tokens are stamped with the real time.
        startup.clock->setNow(QDateTime::currentDateTimeUtc());
        startup.run();
        // A start that works has nothing to complain about; the captured lines are shown if it
        // does.
        QVERIFY2(diagnostics.lines().isEmpty(), qPrintable(diagnostics.lines().join('\n')));

        if (updateRequired) {
            auto* root = startup.find<UpdateRequiredApp>("updateRequiredApp");
            QVERIFY(root);
            QVERIFY(!startup.find<StampdeskApp>("stampdeskApp"));
            // The two labels share an object name and are told apart by their order: first the
            // installed version, then the latest.
            const auto values = root->findChildren<QLabel*>(QStringLiteral("versionValue"));
            QCOMPARE(values.size(), 2);
            QCOMPARE(values.at(0)->text(), QStringLiteral("v2.0.1"));
            QCOMPARE(values.at(1)->text(), QStringLiteral("v2.0.2"));
            // Retried, as the button may become visible only after the window has been built.
            QTRY_VERIFY(startup.find<QPushButton>("downloadButton")->isVisible());
            return;
        }

        // Equal versions do not count as outdated, so the notice must not exist at all, not merely
        // be hidden.
        QVERIFY(!startup.find<UpdateRequiredApp>("updateRequiredApp"));
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QVERIFY(app);
        // Sign-in works as before the gate.
        QVERIFY(DeskSteps::signInAsDemo(*app));
        // Looked up after the sign-in and retried, because the version text may be filled in later
        // than its label is made.
        QTRY_COMPARE(startup.find<QLabel>("versionLine")->text(), QStringLiteral("v2.0.1"));
    }
};

STAMPDESK_APP_TEST_MAIN(TestStartupE2e)
#include "test_startup_e2e.moc"
