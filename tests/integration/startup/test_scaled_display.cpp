#include "app/core/window/window_fit.h"
#include "app/platform/qt_display_query.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/app_fixture.h"
#include "support/screen_named.h"
#include "support/scripted_server.h"
#include "support/startup_fixture.h"
#include "support/test_main.h"
#include "toolkit/natural_height_frame.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace {

QString describe(const QRect& rect) {
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The program as it starts on a counter PC whose 1600 x 1000 screen runs at 200 %: the real screens and
// the real window manager, a stored session, a scripted server that says the version is current.
struct ScaledStart {
    ScriptedServer server;
    StartupFixture startup{server.baseUrl()};

    ScaledStart() {
        server.enqueue(ScriptedReply::json(
            200, R"({"agentNm":"windows_agent","latestVer":"2.0.1",)"
                 R"("downloadUrl":"https://downloads.example.com/stampdesk/stampdesk-setup.exe",)"
                 R"("resultCd":"0000","resultMsg":"정상 처리되었습니다."})"));
        startup.dependencies.displayQuery = std::make_shared<QtDisplayQuery>();
        startup.store->setValue(QStringLiteral("jwt_token"), AppFixture::validToken());
        startup.store->setValue(QStringLiteral("user_id"), QStringLiteral("staff01"));
        startup.run();
    }
    QWidget& window() const { return *startup.window; }
    QRect frame() const { return window().frameGeometry(); }
};

// Every digit key and "검색": scrolled into view, each reports an extent that lies on the screen and
// inside the part of the column the window shows.
void checkKeysReachable(QWidget& search, const QRect& screen) {
    auto* area = search.findChild<NaturalHeightFrame*>(QStringLiteral("keypadArea"));
    QVERIFY(area);
    QList<QWidget*> controls;
    for (int digit = 0; digit <= 9; ++digit) {
        controls.append(search.findChild<QAbstractButton*>(QStringLiteral("keypadKey%1").arg(digit)));
    }
    controls.append(search.findChild<QPushButton*>(QStringLiteral("searchButton")));
    for (QWidget* control : std::as_const(controls)) {
        QVERIFY(control);
        area->ensureWidgetVisible(control, 0, 0);
        const QRect shown(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        const QRect extent = accessible->rect();
        const QString what = accessible->text(QAccessible::Name) + QStringLiteral(" at ") + describe(extent);
        QVERIFY2(!extent.isEmpty(), qPrintable(what));
        QVERIFY2(screen.contains(extent), qPrintable(what + QStringLiteral(" off ") + describe(screen)));
        QVERIFY2(shown.contains(extent), qPrintable(what + QStringLiteral(" outside ") + describe(shown)));
    }
}

} // namespace

class TestScaledDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QScreen* counter = screenNamed(QStringLiteral("counter"));
        QVERIFY2(counter, "tests/support/offscreen/counter-at-200.json");
        QCOMPARE(counter->geometry(), QRect(0, 0, 800, 500));
        QCOMPARE(counter->devicePixelRatio(), 2.0);
    }

    // 854 x 640 does not fit 800 x 500: the window takes the screen, its frame on it. The search screen
    // cannot grow the window to the keypad column, so the column scrolls, and every key and "검색" can
    // be reached. Moved to the large screen, the window grows to the column after all; back on the
    // counter's screen, it fits it again.
    void theWindowAndEveryKeyFitTheScreen() {
        ScaledStart start;
        QWidget& window = start.window();
        const QRect counter = screenNamed(QStringLiteral("counter"))->availableGeometry();
        QCOMPARE(window.screen()->name(), QStringLiteral("counter"));
        QCOMPARE(start.frame(), counter);

        auto* app = start.startup.find<StampdeskApp>("stampdeskApp");
        QVERIFY(app);
        QTRY_VERIFY(qobject_cast<HomeScreen*>(app->currentScreen()));
        auto* home = static_cast<HomeScreen*>(app->currentScreen());
        QTest::mouseClick(home->findChild<QWidget*>(QStringLiteral("navDestination1")), Qt::LeftButton);
        QWidget* search = home->currentDestination();
        QCOMPARE(search->objectName(), QStringLiteral("memberSearchScreen"));
        // After its first frame the screen asks for the column's height; the window can give only the
        // screen's.
        QTRY_COMPARE(window.minimumHeight() + window.frameGeometry().height() - window.height(), 500);
        QCOMPARE(start.frame(), counter);
        auto* area = search->findChild<NaturalHeightFrame*>(QStringLiteral("keypadArea"));
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // Before anyone scrolls, "검색" shows whole.
        auto* button = search->findChild<QPushButton*>(QStringLiteral("searchButton"));
        QTRY_VERIFY(area->viewport()->rect().contains(
            QRect(button->mapTo(area->viewport(), QPoint(0, 0)), button->size())));
        checkKeysReachable(*search, counter);

        const QRect wide = screenNamed(QStringLiteral("wide"))->availableGeometry();
        window.move(wide.topLeft() + QPoint(100, 100));
        QTRY_COMPARE(window.screen()->name(), QStringLiteral("wide"));
        QTRY_COMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(wide.contains(start.frame()));
        QVERIFY(start.frame().height() > 500);

        window.move(counter.topLeft());
        QTRY_COMPARE(start.frame(), counter);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        checkKeysReachable(*search, counter);
    }
};

STAMPDESK_APP_TEST_MAIN(TestScaledDisplay)
#include "test_scaled_display.moc"
