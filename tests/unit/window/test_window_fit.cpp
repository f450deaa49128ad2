#include "app/core/window/window_fit.h"

#include "app/core/window/desk_window_sizing.h"
#include "app/core/window/window_preparation.h"
#include "support/fake_display_query.h"
#include "support/fake_window_manager.h"
#include "support/test_main.h"

#include <QObject>

Q_DECLARE_METATYPE(DisplayInfo)

namespace {

// A counter PC's display of `physical` pixels at `scale`, as Qt reports it in logical pixels, with the
// taskbar (48 logical pixels) along its bottom.
DisplayInfo counterDisplay(QSizeF physical, double scale, QPointF origin = QPointF(0, 0)) {
    return testDisplay(QStringLiteral("counter"), QRectF(origin, physical / scale), 48, scale);
}

// The search screen's keypad column, and what the window's frame and the shell's top bar take from
// the window's height before the screen gets the rest.
constexpr qreal keypadColumn = 583;
constexpr qreal chrome = 80;

constexpr qreal tolerance = 1e-9;

bool inside(const QRectF& rect, const QRectF& area) {
    return rect.left() >= area.left() - tolerance && rect.top() >= area.top() - tolerance &&
           rect.right() <= area.right() + tolerance && rect.bottom() <= area.bottom() + tolerance;
}

bool fitsIn(QSizeF size, const QRectF& area) {
    return size.width() <= area.width() && size.height() <= area.height();
}

bool near(const QRectF& a, const QRectF& b) {
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6 &&
           qAbs(a.height() - b.height()) < 1e-6;
}

QString describe(const QRectF& rect) {
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The host's window, hidden at (10, 10) 1280 x 720, on `display` with the cursor in its middle.
struct Counter {
    FakeWindowManager window;
    FakeDisplayQuery displays;
    WindowFit fit{window};
    DeskWindowSizing desk{fit};

    explicit Counter(const DisplayInfo& display) {
        window.rect = QRectF(10, 10, 1280, 720);
        window.display = display;
        displays.primary = display;
        displays.displays = {display};
        displays.cursor = visibleArea(display).center();
    }
};

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

private slots:
    // The window from start-up through the search screen's growth and an open member, on the displays
    // of counter PCs. Each rectangle lies inside the display's visible area and no minimum exceeds it;
    // where the sizes fit, they are exactly 854 x 640, 534 x 400, the grown height (640 + 23) and 960.
    void acrossCounterDisplays_data() {
        QTest::addColumn<DisplayInfo>("display");
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<QSizeF>("startMinimum");
        QTest::addColumn<QRectF>("grown");
        QTest::addColumn<QSizeF>("grownMinimum");
        QTest::addColumn<QRectF>("detail");
        QTest::addColumn<QSizeF>("detailMinimum");

        // Everything fits: the sizes as they always were; the window stays where it was centred.
        QTest::newRow("1920 x 1080 at 100 %")
            << counterDisplay({1920, 1080}, 1.0) << QRectF(533, 196, 854, 640) << QSizeF(534, 400)
            << QRectF(533, 196, 854, 663) << QSizeF(534, 663) << QRectF(533, 196, 960, 663)
            << QSizeF(960, 663);
        QTest::newRow("1366 x 768 at 100 %")
            << counterDisplay({1366, 768}, 1.0) << QRectF(256, 40, 854, 640) << QSizeF(534, 400)
            << QRectF(256, 40, 854, 663) << QSizeF(534, 663) << QRectF(256, 40, 960, 663) << QSizeF(960, 663);
        // 566.4 high: the window takes the whole height, the column scrolls, the minimum follows.
        QTest::newRow("1366 x 768 at 125 %")
            << counterDisplay({1366, 768}, 1.25) << QRectF(1092.8 / 2 - 427, 0.2, 854, 566)
            << QSizeF(534, 400) << QRectF(1092.8 / 2 - 427, 0.2, 854, 566) << QSizeF(534, 566)
            << QRectF(1092.8 / 2 - 427, 0.2, 960, 566) << QSizeF(960, 566);
        // 910.67 x 464: not even the detail's width fits; widened to the display's, moved back onto it.
        QTest::newRow("1366 x 768 at 150 %")
            << counterDisplay({1366, 768}, 1.5) << QRectF(1366 / 1.5 / 2 - 427, 0, 854, 464)
            << QSizeF(534, 400) << QRectF(1366 / 1.5 / 2 - 427, 0, 854, 464) << QSizeF(534, 464)
            << QRectF(1366 / 1.5 - 910, 0, 910, 464) << QSizeF(910, 464);
        // 853.33 x 432: the start-up size itself is a pixel too wide.
        QTest::newRow("1280 x 720 at 150 %")
            << counterDisplay({1280, 720}, 1.5) << QRectF(1280 / 1.5 / 2 - 426.5, 0, 853, 432)
            << QSizeF(534, 400) << QRectF(1280 / 1.5 / 2 - 426.5, 0, 853, 432) << QSizeF(534, 432)
            << QRectF(1280 / 1.5 / 2 - 426.5, 0, 853, 432) << QSizeF(853, 432);
        // The sizes fit; the widened window would reach past the right edge, so it moves left.
        QTest::newRow("1024 x 768 at 100 %")
            << counterDisplay({1024, 768}, 1.0) << QRectF(85, 40, 854, 640) << QSizeF(534, 400)
            << QRectF(85, 40, 854, 663) << QSizeF(534, 663) << QRectF(64, 40, 960, 663) << QSizeF(960, 663);
        // 1280 x 672: the grown window would reach into the taskbar, so it moves up.
        QTest::newRow("2560 x 1440 at 200 %")
            << counterDisplay({2560, 1440}, 2.0) << QRectF(213, 16, 854, 640) << QSizeF(534, 400)
            << QRectF(213, 9, 854, 663) << QSizeF(534, 663) << QRectF(213, 9, 960, 663) << QSizeF(960, 663);

        DisplayInfo second = counterDisplay({1366, 768}, 1.25, QPointF(1920, 0));
        second.visiblePosition = QPointF(1920, 48);
        QTest::newRow("1366 x 768 at 125 % right of the primary, taskbar on top")
            << second << QRectF(1920 + 1092.8 / 2 - 427, 48.2, 854, 566) << QSizeF(534, 400)
            << QRectF(1920 + 1092.8 / 2 - 427, 48.2, 854, 566) << QSizeF(534, 566)
            << QRectF(1920 + 1092.8 / 2 - 427, 48.2, 960, 566) << QSizeF(960, 566);
    }
    void acrossCounterDisplays() {
        QFETCH(DisplayInfo, display);
        QFETCH(QRectF, start);
        QFETCH(QSizeF, startMinimum);
        QFETCH(QRectF, grown);
        QFETCH(QSizeF, grownMinimum);
        QFETCH(QRectF, detail);
        QFETCH(QSizeF, detailMinimum);
        Counter counter(display);
        FakeWindowManager& window = counter.window;
        const QRectF area = visibleArea(display);
        const auto check = [&](const char* step, const QRectF& rect, QSizeF minimum) {
            QVERIFY2(near(window.rect, rect),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(QString::fromLatin1(step), describe(window.rect), describe(rect))));
            QVERIFY2(inside(window.rect, area), step);
            QCOMPARE(window.minimum, minimum);
            QVERIFY2(fitsIn(window.minimum, area), step);
        };

        prepareWindow(counter.fit, counter.displays);
        check("start-up", start, startMinimum);

        counter.desk.growForKeypadColumn(keypadColumn, window.rect.height() - chrome);
        check("adjustWindowSize", grown, grownMinimum);

        counter.desk.expandWindowForDetail();
        check("expandWindowForDetail", detail, detailMinimum);

        counter.desk.restoreWindowSize();
        check("restoreWindowSize", detail, QSizeF(534, 400));
    }

    // A window the platform will not make smaller than the display keeps its corner, and so its title
    // bar and close button, on the display.
    void aWindowTooLargeKeepsItsTitleBarOnTheDisplay() {
        Counter counter(counterDisplay({1600, 1000}, 2.0));
        counter.window.minimum = QSizeF(1000, 700);
        prepareWindow(counter.fit, counter.displays);
        QCOMPARE(counter.window.rect, QRectF(0, 0, 1000, 700));
    }

    // The window moves to another display, or its display changes its scale: the same fitting applies
    // there. The minimum asked for comes back in full on a display with room for it.
    void aDisplayChangeFitsTheWindowAgain() {
        const DisplayInfo large = counterDisplay({1920, 1080}, 1.0);
        const DisplayInfo small = counterDisplay({1280, 720}, 1.5, QPointF(1920, 0));
        Counter counter(large);
        FakeWindowManager& window = counter.window;
        counter.window.setDisplayChangedHandler([&counter] { counter.fit.refit(); });
        prepareWindow(counter.fit, counter.displays);
        counter.desk.growForKeypadColumn(keypadColumn, window.rect.height() - chrome);
        counter.desk.expandWindowForDetail();
        QCOMPARE(window.rect, QRectF(533, 196, 960, 663));
        QCOMPARE(window.minimum, QSizeF(960, 663));

        window.clearCalls();
        window.rect.moveTopLeft(QPointF(2000, 100));
        window.moveToDisplay(small);
        const QRectF smallArea = visibleArea(small);
        QCOMPARE(window.minimum, QSizeF(853, 432));
        QCOMPARE(window.rect.size(), QSizeF(853, 432));
        QVERIFY2(inside(window.rect, smallArea), qPrintable(describe(window.rect)));

        window.moveToDisplay(large);
        QCOMPARE(window.minimum, QSizeF(960, 663));
        QCOMPARE(window.rect.size(), QSizeF(960, 663));
        QVERIFY2(inside(window.rect, visibleArea(large)), qPrintable(describe(window.rect)));

        // Where everything fits already, a display change asks nothing of the window.
        window.clearCalls();
        window.moveToDisplay(large);
        QCOMPARE(window.requests(), QStringList());
    }

    // A platform that cannot tell the window's display: the sizes go to the window as they are asked for.
    void withoutADisplayNothingIsFitted() {
        FakeWindowManager window;
        window.rect = QRectF(0, 0, 854, 640);
        WindowFit fit(window);
        DeskWindowSizing desk(fit);
        desk.expandWindowForDetail();
        QCOMPARE(window.requests(), QStringList({"setMinimumSize 960x640", "setSize 960x640"}));
        window.clearCalls();
        fit.refit();
        QCOMPARE(window.requests(), QStringList());
    }
};

STAMPDESK_TEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
