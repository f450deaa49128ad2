#include "app/core/session/auth_notifier.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/test_main.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

// What start-up costs before the user sees the login screen: the theme generated from the brand
// colour, and the root from an empty store to a shown login screen. With STAMPDESK_LOG_DIR set, the
// diagnostic log file runs there meanwhile, as in the program, and a thousand lines are written to it.
class BenchStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<DiagnosticLogFile> m_logFile;

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet("STAMPDESK_LOG_DIR")) {
            m_logFile = std::make_unique<DiagnosticLogFile>(LogFile::defaultDirectory());
        }
    }
    void cleanupTestCase() { m_logFile.reset(); }

    // A thousand transaction lines, from the caller until the writer has them on disk.
    void thousandLinesToTheFile() {
        if (!m_logFile) {
            QSKIP("no log file: set STAMPDESK_LOG_DIR");
        }
        const QString line = QStringLiteral("MemberService.saveStamp shop 0101 order O0101000120261215103045 "
                                            "succeeded in 85 ms");
        QBENCHMARK {
            for (int index = 0; index < 1000; ++index) {
                logToFile(line);
            }
            m_logFile->file().waitUntilWritten();
        }
    }

    void themeGenerationAndApply() {
        QBENCHMARK {
            const Theme theme = Theme::light();
            theme.apply(*qApp);
        }
    }

    void rootToLoginScreen() {
        QBENCHMARK {
            AppFixture fixture;
            auto container = fixture.makeContainer();
            StampdeskApp app(*container);
            app.resize(854, 640);
            app.show();
            while (!qobject_cast<LoginScreen*>(app.currentScreen())) {
                QCoreApplication::processEvents();
            }
        }
    }
};

STAMPDESK_APP_TEST_MAIN(BenchStartup)
#include "bench_startup.moc"
