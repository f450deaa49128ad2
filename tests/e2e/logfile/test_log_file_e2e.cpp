#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/backoffice_process.h"
#include "support/desk_steps.h"
#include "support/diagnostic_capture.h"
#include "support/log_lines.h"
#include "support/startup_fixture.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Every byte under `folder`, whatever the file.
QString everythingIn(const QString& folder) {
    QString all;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            // Contents are joined without a separator and without file names, which is enough for
            // asking whether some text occurs. A file that does not open adds nothing.
            all += QString::fromUtf8(file.readAll());
        }
    }
    return all;
}

// Returns the first overlay not yet finished, or null. An answered one can still be among the
// children until it is deleted, hence the isFinished() test.
ModalOverlay* openQuestion(QWidget& root) {
    for (auto* overlay : root.findChildren<ModalOverlay*>()) {
        if (!overlay->isFinished()) {
            return overlay;
        }
    }
    return nullptr;
}

} // namespace

// The log file of a whole run as the host starts it, against the development back office.
class TestLogFileE2e : public QObject {
    Q_OBJECT

    BackofficeProcess m_backoffice;

private slots:
    void initTestCase() { QVERIFY2(m_backoffice.start(), qPrintable(m_backoffice.errorString())); }

    // Start, sign in, search, open a member, grant one stamp, sign out: one line each for the start,
    // the sign-in, the grant and the sign-out, in that order, and nothing secret anywhere in the folder.
    void counterRoundLeavesItsLinesMasked() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("logs"));
        DiagnosticCapture diagnostics;
        QString token;
        {
            DiagnosticLogFile logFile(folder);
            StartupFixture startup(m_backoffice.baseUrl());
            startup.clock->setNow(QDateTime::currentDateTimeUtc());
            startup.run();
            auto* app = startup.find<StampdeskApp>("stampdeskApp");
            QVERIFY(app);
            HomeScreen* home = DeskSteps::signInAsDemo(*app);
            QVERIFY(home);
            token = startup.store->value(QStringLiteral("jwt_token")).value_or(QString());
            QVERIFY(token.count(QLatin1Char('.')) == 2);

            MemberSearchScreen* screen = DeskSteps::openMemberSearch(*home);
            QVERIFY(screen);
            QVERIFY(DeskSteps::searchFor(*screen, QStringLiteral("1234")));
            QVERIFY(DeskSteps::openMember(*screen, QStringLiteral("01024681234")));
            QTest::mouseClick(app->findChild<QAbstractButton*>(QStringLiteral("stampEarnButton")),
                              Qt::LeftButton);
            ModalOverlay* question = openQuestion(*app);
            QVERIFY(question);
            QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                              Qt::LeftButton);
            QVERIFY(DeskSteps::waitUntil([app] {
                return app->snackBars()->currentMessage() == QStringLiteral("스탬프가 적립되었습니다.");
            }));

            QTest::mouseClick(app->findChild<QAbstractButton*>(QStringLiteral("logoutButton")),
                              Qt::LeftButton);
            QVERIFY(DeskSteps::waitUntil(
                [app] { return qobject_cast<LoginScreen*>(app->currentScreen()) != nullptr; }));
        }
        QVERIFY2(diagnostics.lines().isEmpty(), qPrintable(diagnostics.lines().join('\n')));

        const QStringList lines = logFileLines(folder + QStringLiteral("/stampdesk.log"));
        const QString stamp = QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d\d:\d\d )");
        const QStringList expected{
            QStringLiteral(R"(stampdesk 2\.0\.1\+2 started on .+ \(.+\), Qt 6\.[0-9.]+, back office %1$)")
                .arg(QRegularExpression::escape(m_backoffice.baseUrl().toString())),
            QStringLiteral(R"(Sign-in demo succeeded in \d+ ms, shop 0101$)"),
            QStringLiteral(
                R"(MemberService\.saveStamp shop 0101 order O01010001\d{14} succeeded in \d+ ms$)"),
            QStringLiteral(R"(Sign-out demo \(user\) done in \d+ ms$)"),
        };
        QCOMPARE(lines.size(), expected.size());
        for (int index = 0; index < expected.size(); ++index) {
            QVERIFY2(lines.at(index).contains(QRegularExpression(stamp + expected.at(index))),
                     qPrintable(lines.at(index)));
        }

        const QString everything = everythingIn(root.path());
        QVERIFY(!everything.isEmpty());
        for (const QString& part : token.split(QLatin1Char('.'))) {
            QVERIFY2(!everything.contains(part), qPrintable(part));
        }
        QVERIFY(!everything.contains(BackofficeProcess::demoPassword()));
        QVERIFY(!everything.contains(
            QRegularExpression(QStringLiteral(R"((?<!\d)01[016-9][\s-]?\d{3,4}[\s-]?\d{4}(?!\d))"))));
    }

    // A folder that cannot be made: the program starts and signs in all the same, and says so once,
    // in the one line it writes.
    void runsOnWithoutAWritableFolder() {
        QTemporaryDir root;
        // An ordinary file takes the place of the parent folder, so making "logs" beneath it has
        // to fail.
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DiagnosticCapture diagnostics;
        DiagnosticLogFile logFile(blocker.fileName() + QStringLiteral("/logs"));
        StartupFixture startup(m_backoffice.baseUrl());
        startup.clock->setNow(QDateTime::currentDateTimeUtc());
        startup.run();
        auto* app = startup.find<StampdeskApp>("stampdeskApp");
        QVERIFY(app);
        QVERIFY(DeskSteps::signInAsDemo(*app));
        // Retried, since the complaint may arrive some time after the sign-in has finished.
        QTRY_COMPARE(diagnostics.lines().size(), 1);
        QVERIFY2(diagnostics.lines().constFirst().startsWith(
                     QStringLiteral("Log file unavailable, running without it: cannot make the folder ")),
                 qPrintable(diagnostics.lines().constFirst()));
        // Lets pending writes finish and queued events run before counting again, so a second
        // complaint, from the sign-in's own entry for example, would be seen.
        logFile.file().waitUntilWritten();
        QCoreApplication::processEvents();
        QCOMPARE(diagnostics.lines().size(), 1);
        QVERIFY(!QFileInfo::exists(blocker.fileName() + QStringLiteral("/logs")));
    }
};

STAMPDESK_APP_TEST_MAIN(TestLogFileE2e)
#include "test_log_file_e2e.moc"
