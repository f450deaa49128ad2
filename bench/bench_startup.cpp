#include "app/providers/auth_notifier.h"
#include "app/screens/login_screen.h"
#include "app/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/test_main.h"
#include "toolkit/theme.h"

#include <QApplication>

// What start-up costs before the user sees the login screen: the theme generated from the brand
// colour, and the root from an empty store to a shown login screen.
class BenchStartup : public QObject {
    Q_OBJECT

private slots:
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
