#include "app/core/window/window_fit.h"
#include "app/platform/qt_window_manager.h"
#include "support/screen_named.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// A shown window on the left screen (1920 x 1080) driven by the real window manager, kept on its display
// the way the entry keeps the program's window: every display change refits it. The right screen is
// 1024 x 600.
struct ShownWindow {
    QWidget widget;
    QtWindowManager window{&widget};
    WindowFit fit{window};
    int changes = 0;

    ShownWindow() {
        window.ensureInitialized();
        window.setDisplayChangedHandler([this] {
            ++changes;
            fit.refit();
        });
        widget.setGeometry(100, 100, 800, 600);
        widget.show();
        [this] { QVERIFY(QTest::qWaitForWindowExposed(&widget)); }();
    }
    QRectF frame() const { return QRectF(widget.frameGeometry()); }
};

} // namespace

class TestDisplayChanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(screenNamed("left") && screenNamed("right"), "tests/support/offscreen/two-displays.json");
    }

    // Moved onto the smaller screen, the open member's minimum and the window's height give way to it and
    // the frame comes to lie on it; back on the large screen the minimum asked for is whole again.
    void movingToASmallerScreenFitsTheWindowThere() {
        ShownWindow shown;
        QCOMPARE(shown.window.currentDisplay()->id, QStringLiteral("left"));
        const QRectF left = visibleArea(*shown.window.currentDisplay());
        shown.fit.setMinimumSize(QSizeF(960, 700), left);
        shown.fit.setSize(QSizeF(960, 700), left);
        QCOMPARE(shown.frame().size(), QSizeF(960, 700));

        shown.widget.move(1950, 20);
        QTRY_COMPARE(shown.changes, 1);
        QCOMPARE(shown.window.currentDisplay()->id, QStringLiteral("right"));
        const QRectF right(1920, 0, 1024, 600);
        QVERIFY2(right.contains(shown.frame()), qPrintable(QString("%1,%2 %3x%4")
                                                               .arg(shown.frame().x())
                                                               .arg(shown.frame().y())
                                                               .arg(shown.frame().width())
                                                               .arg(shown.frame().height())));
        QCOMPARE(shown.frame().size(), QSizeF(960, 600));
        QCOMPARE(shown.window.minimumSize(), QSizeF(960, 600));

        shown.widget.move(100, 100);
        QTRY_COMPARE(shown.changes, 2);
        QCOMPARE(shown.window.currentDisplay()->id, QStringLiteral("left"));
        QCOMPARE(shown.window.minimumSize(), QSizeF(960, 700));
        QCOMPARE(shown.frame().size(), QSizeF(960, 700));
    }

    // A change of the screen's scale or area arrives as several signals; the window is refitted once,
    // after all of them.
    void aScaleChangeIsToldOnce() {
        ShownWindow shown;
        QScreen* screen = shown.widget.windowHandle()->screen();
        emit screen->logicalDotsPerInchChanged(120);
        emit screen->geometryChanged(screen->geometry());
        emit screen->availableGeometryChanged(screen->availableGeometry());
        QCOMPARE(shown.changes, 0);
        QTRY_COMPARE(shown.changes, 1);
        QCoreApplication::processEvents();
        QCOMPARE(shown.changes, 1);
    }
};

STAMPDESK_TEST_MAIN(TestDisplayChanges)
#include "test_display_changes.moc"
