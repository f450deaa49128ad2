#include "app/router/app_router.h"
#include "support/test_main.h"

#include <QWidget>

Q_DECLARE_METATYPE(AuthStatus)

class TestAppRouter : public QObject {
    Q_OBJECT

private slots:
    void landing_data() {
        QTest::addColumn<AuthStatus>("status");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("landing");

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
            routes.insert(path, [path, &built] {
                built << path;
                return new QWidget;
            });
        }
        AppRouter router(routes,
                         [status](const QString& location) { return authRedirect(status, location); });
        router.go(requested);
        QCOMPARE(router.location(), landing);
        delete router.buildScreen();
        delete router.buildScreen();
        // Each entry builds its screen anew.
        QCOMPARE(built, QStringList({landing, landing}));
    }

    void startsAtHomeThroughTheRedirect() {
        AppRouter signedOut({},
                            [](const QString& l) { return authRedirect(AuthStatus::unauthenticated, l); });
        QCOMPARE(signedOut.location(), QStringLiteral("/login"));
        AppRouter unknown({}, [](const QString& l) { return authRedirect(AuthStatus::unknown, l); });
        QCOMPARE(unknown.location(), QStringLiteral("/"));
    }

    void redirectLoopStopsAtTheLimit() {
        int calls = 0;
        AppRouter router({}, [&calls](const QString& location) {
            ++calls;
            return std::optional<QString>(location == "/a" ? "/b" : "/a");
        });
        QVERIFY(calls <= AppRouter::kRedirectLimit + 1);
        QVERIFY(!router.location().isEmpty());
    }
};

STAMPDESK_TEST_MAIN(TestAppRouter)
#include "test_app_router.moc"
