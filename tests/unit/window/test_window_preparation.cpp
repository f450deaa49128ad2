#include "app/core/window/window_preparation.h"

#include "app/core/window/window_fit.h"

#include "app/platform/qt_display_query.h"
#include "app/platform/qt_window_manager.h"
#include "support/fake_display_query.h"
#include "support/fake_window_manager.h"
#include "support/test_main.h"

#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

using Displays = QList<DisplayInfo>;
Q_DECLARE_METATYPE(DisplayInfo)

namespace {

// A display at (x, y) of w x h whose visible area leaves out a taskbar of `taskbar` at the bottom.
DisplayInfo display(QString id, qreal x, qreal y, qreal w, qreal h, qreal taskbar = 0) {
    return DisplayInfo{.id = id,
                       .name = id,
                       .size = QSizeF(w, h),
                       .visiblePosition = QPointF(x, y),
                       .visibleSize = QSizeF(w, h - taskbar),
                       .scaleFactor = 1.0};
}

} // namespace

class TestWindowPreparation : public QObject {
    Q_OBJECT
private slots:
    void centring_data() {
        QTest::addColumn<DisplayInfo>("primary");
        QTest::addColumn<Displays>("all");
        QTest::addColumn<QPointF>("cursor");
        QTest::addColumn<QPointF>("expected");

        const DisplayInfo primary = display("primary", 0, 0, 1920, 1080, 40);
        const DisplayInfo right = display("right", 1920, 0, 1280, 1024, 48);
        const DisplayInfo left = display("left", -1366, 200, 1366, 768);

        QTest::newRow("cursor on primary")
            << primary << Displays{primary, right} << QPointF(500, 500) << QPointF(533, 200);
        QTest::newRow("cursor on secondary, taskbar left out")
            << primary << Displays{primary, right} << QPointF(2500, 900)
            << QPointF(1920 + 640 - 427, 488 - 320);
        QTest::newRow("display left of primary") << primary << Displays{primary, left} << QPointF(-10, 300)
                                                 << QPointF(-1366 + 683 - 427, 200 + (384 - 320));
        QTest::newRow("right edge of primary belongs to the next display")
            << primary << Displays{primary, right} << QPointF(1920, 500)
            << QPointF(1920 + 640 - 427, 488 - 320);
        QTest::newRow("cursor below every display, primary used")
            << primary << Displays{primary, right} << QPointF(500, 1080) << QPointF(533, 200);
        QTest::newRow("cursor outside every display, primary used")
            << primary << Displays{right, left} << QPointF(-5000, -5000) << QPointF(533, 200);
        QTest::newRow("not rounded") << display("odd", 0, 0, 1365, 767) << Displays{} << QPointF()
                                     << QPointF(682.5 - 427, 383.5 - 320);

        DisplayInfo noVisibleSize = right;
        noVisibleSize.visibleSize.reset();
        QTest::newRow("no visible size: full size from the visible position")
            << primary << Displays{primary, noVisibleSize} << QPointF(2000, 10)
            << QPointF(1920 + 640 - 427, 512 - 320);

        DisplayInfo noVisiblePosition = right;
        noVisiblePosition.visiblePosition.reset();
        QTest::newRow("no visible position: never under the cursor")
            << primary << Displays{noVisiblePosition, primary} << QPointF(100, 100) << QPointF(533, 200);
        QTest::newRow("no visible position as primary: visible area from (0, 0)")
            << noVisiblePosition << Displays{noVisiblePosition} << QPointF(2000, 10)
            << QPointF(640 - 427, 488 - 320);
    }
    void centring() {
        QFETCH(DisplayInfo, primary);
        QFETCH(Displays, all);
        QFETCH(QPointF, cursor);
        QFETCH(QPointF, expected);
        QCOMPARE(centredPosition(QSizeF(854, 640), primary, all, cursor), expected);
    }

    void preparationBringsAnyWindowIntoShape() {
        FakeWindowManager window;
        window.fullScreen = window.maximized = window.minimized = true;
        window.rect = QRectF(10, 10, 1280, 720);
        FakeDisplayQuery displays;
        displays.primary = display("primary", 0, 0, 1920, 1080, 40);
        displays.displays = {displays.primary, display("right", 1920, 0, 1280, 1024, 48)};
        displays.cursor = QPointF(2500, 500);

        WindowFit fit(window);
        prepareWindow(fit, displays);

        QVERIFY(!window.fullScreen && !window.maximized && !window.minimized);
        QCOMPARE(window.rect, QRectF(1920 + 640 - 427, 488 - 320, 854, 640));
        QCOMPARE(window.minimum, QSizeF(534, 400));
        QCOMPARE(window.title, QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));
        QVERIFY(!window.shown);
        QCOMPARE(window.calls(),
                 QStringList({"waitUntilReadyToShow", "isFullScreen", "setFullScreen false", "isMaximized",
                              "unmaximize", "isMinimized", "restore", "setSize 854x640", "bounds",
                              "setPosition 2133,168", "setMinimumSize 534x400", "bounds",
                              QStringLiteral("setTitle MAPLEROAST - 회원 스탬프 & 쿠폰")}));
        QCOMPARE(displays.calls(), QStringList({"primaryDisplay", "allDisplays", "cursorPosition"}));
    }

    void normalWindowIsLeftAsItIs() {
        FakeWindowManager window;
        FakeDisplayQuery displays;
        WindowFit fit(window);
        prepareWindow(fit, displays);
        const QStringList calls = window.calls();
        QVERIFY(!calls.contains("setFullScreen false"));
        QVERIFY(!calls.contains("unmaximize"));
        QVERIFY(!calls.contains("restore"));
    }

    void showingRestoresAndFocuses() {
        FakeWindowManager window;
        window.minimized = true;
        showWindow(window);
        QCOMPARE(window.calls(), QStringList({"isMinimized", "restore", "show active", "focus"}));
        QVERIFY(window.shown && window.active && window.focused && !window.minimized);
    }

    // Sizes are the whole window's, frame included: 854 x 640 is the window a person sees, centred by
    // that size, and it shrinks to 534 x 400 and no further. Qt's offscreen platform frames its
    // windows (2 pixels on every side), so content and outer sizes differ here as on a desktop.
    void realWindowCannotShrinkBelowMinimum() {
        QWidget widget;
        widget.setWindowState(Qt::WindowMaximized);
        QtWindowManager window(&widget);
        QtDisplayQuery displays;
        window.ensureInitialized();
        const QSize frame = widget.frameGeometry().size() - widget.size();
        QVERIFY2(frame.width() > 0 && frame.height() > 0, "without a frame outer and content sizes agree");
        WindowFit fit(window);
        prepareWindow(fit, displays);
        // Checked before showing: the offscreen platform nudges a window wider than its screen.
        const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window.bounds(), QRectF(visible.x() + visible.width() / 2 - 427,
                                         visible.y() + visible.height() / 2 - 320, 854, 640));
        QCOMPARE(widget.pos(), window.bounds().topLeft().toPoint());
        showWindow(window);
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QCOMPARE(widget.windowState(), Qt::WindowNoState);
        QCOMPARE(widget.frameGeometry().size(), QSize(854, 640));
        QCOMPARE(widget.size(), QSize(854, 640) - frame);
        QCOMPARE(window.bounds().size(), QSizeF(854, 640));
        QCOMPARE(widget.windowTitle(), QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));

        window.setSize(QSizeF(600, 450));
        QCOMPARE(widget.frameGeometry().size(), QSize(600, 450));
        window.setSize(QSizeF(300, 200));
        QCOMPARE(widget.frameGeometry().size(), QSize(534, 400));
        widget.resize(100, 100);
        QCOMPARE(widget.frameGeometry().size(), QSize(534, 400));
        QCOMPARE(window.minimumSize(), QSizeF(534, 400));
        QCOMPARE(widget.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }

    void qtDisplaysMirrorTheScreens() {
        const QtDisplayQuery query;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const DisplayInfo primary = query.primaryDisplay();
        QCOMPARE(primary.size, QSizeF(screen->geometry().size()));
        QCOMPARE(primary.visiblePosition, std::optional<QPointF>(screen->availableGeometry().topLeft()));
        QCOMPARE(primary.visibleSize, std::optional<QSizeF>(screen->availableGeometry().size()));
        QCOMPARE(query.allDisplays().size(), QGuiApplication::screens().size());
    }
};

STAMPDESK_TEST_MAIN(TestWindowPreparation)
#include "test_window_preparation.moc"
