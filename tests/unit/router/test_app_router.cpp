#include "app/ui/router/app_router.h"
#include "support/diagnostic_capture.h"
#include "support/test_main.h"

#include <QWidget>

// Lets the status travel through the test tables as a QVariant.
Q_DECLARE_METATYPE(AuthStatus)

class TestAppRouter : public QObject {
    Q_OBJECT

private slots:
    void landing_data() {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("landing");

        // While the status is unknown nothing is redirected, so neither location is left before
        // the answer is in.
        QTest::newRow("unknown stays home") << AuthStatus::unknown << "/"
                                            << "/";
        QTest::newRow("unknown may show login") << AuthStatus::unknown << "/login"
                                                << "/login";
        QTest::newRow("signed in, home") << AuthStatus::authenticated << "/"
                                         << "/";
        QTest::newRow("signed in, login sends home") << AuthStatus::authenticated << "/login"
                                                     << "/";
        QTest::newRow("signed out, home sends to login") << AuthStatus::unauthenticated << "/"
                                                         << "/login";
        QTest::newRow("signed out, login") << AuthStatus::unauthenticated << "/login"
                                           << "/login";
        // No route is registered for this path, yet a screen can be built, because the redirect
        // replaces it with /login first.
        QTest::newRow("signed out, unknown path") << AuthStatus::unauthenticated << "/elsewhere"
                                                  << "/login";
    }
    void landing() {
        QFETCH(AuthStatus, status);
        QFETCH(QString, requested);
        QFETCH(QString, landing);

        QStringList built;
        QHash<QString, AppRouter::Builder> routes;
        for (const QString& path : {QStringLiteral("/"), QStringLiteral("/login")}) {
            // The path is captured by value because the loop variable is gone when the builder
            // runs; the list is captured by reference and outlives the router.
            routes.insert(path, [path, &built] {
                built << path;
                return new QWidget;
            });
        }
        AppRouter router(routes,
                         [status](const QString& location) { return authRedirect(status, location); });
        router.go(requested);
        QCOMPARE(router.location(), landing);
        // The caller owns the returned widget, so the test deletes each one.
        delete router.buildScreen();
        delete router.buildScreen();
        // Each entry builds its screen anew.
        QCOMPARE(built, QStringList({landing, landing}));
    }

    void startsAtHomeThroughTheRedirect() {
        // No routes are needed: the constructor settles the location without building a screen.
        AppRouter signedOut({},
                            [](const QString& l) { return authRedirect(AuthStatus::unauthenticated, l); });
        QCOMPARE(signedOut.location(), QStringLiteral("/login"));
        AppRouter unknown({}, [](const QString& l) { return authRedirect(AuthStatus::unknown, l); });
        QCOMPARE(unknown.location(), QStringLiteral("/"));
    }

    // The sign-in rule never chains: wherever it sends a request, it leaves the request there. So
    // the router's redirect limit never matters to the program.
    void redirectNeverChains_data() {
        QTest::addColumn<AuthStatus>("status");
        QTest::newRow("unknown") << AuthStatus::unknown;
        QTest::newRow("signed in") << AuthStatus::authenticated;
        QTest::newRow("signed out") << AuthStatus::unauthenticated;
    }
    void redirectNeverChains() {
        QFETCH(AuthStatus, status);
        for (const QString& requested :
             {QStringLiteral("/"), QStringLiteral("/login"), QStringLiteral("/x")}) {
            const std::optional<QString> first = authRedirect(status, requested);
            if (first) {
                // An empty answer means the request may stay. For /x while signed out, the first
                // answer is /login and asking again about /login must give nothing.
                QCOMPARE(authRedirect(status, *first), std::nullopt);
            }
        }
    }

    // A redirect rule that keeps sending the request on is followed five times, then the router
    // stays where it got to and says so on the diagnostic output.
    void redirectChainStopsAtTheLimit() {
        // Has to exist before the router, whose constructor already follows the redirects and
        // writes the message.
        DiagnosticCapture log;
        AppRouter router({}, [](const QString& location) {
            // Each step adds one to the number in the path. The start, /, has no digits and counts
            // as 0, so the locations run /1, /2 and on to /5.
            return std::optional<QString>(QStringLiteral("/") + QString::number(location.mid(1).toInt() + 1));
        });
        QCOMPARE(router.location(), QStringLiteral("/5"));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("AppRouter redirect limit reached at /5")});
    }
};

STAMPDESK_TEST_MAIN(TestAppRouter)
#include "test_app_router.moc"
