#include "toolkit/after_next_frame.h"

#include "support/test_main.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Counts its paints, so a test can tell what had been drawn when a callback ran.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Spins the event loop until a callback scheduled now on `window` has run: every frame requested
// before it has been handled by then.
void settle(QWidget* window) {
    bool done = false;
    afterNextFrame(window, [&done] { done = true; });
    window->update();
    QTRY_VERIFY(done);
}

// A window on screen with a column layout, its first frames drawn.
struct ShownWindow {
    QWidget widget;
    QVBoxLayout* layout = new QVBoxLayout(&widget);

    ShownWindow() {
        widget.resize(400, 300);
        widget.show();
    }
    bool settled() {
        if (!QTest::qWaitForWindowExposed(&widget)) {
            return false;
        }
        settle(&widget);
        return true;
    }
};

} // namespace

class AfterNextFrameTest : public QObject {
    Q_OBJECT

private slots:
    // The callback sees the frame that followed the call: the new child laid out and painted.
    void runsAfterTheNextFrameIsLaidOutAndPainted() {
        ShownWindow window;
        QVERIFY(window.settled());

        auto* child = new PaintCounter;
        window.layout->addWidget(child);
        int paintsSeen = -1;
        QSize sizeSeen;
        int runs = 0;
        afterNextFrame(child, [&] {
            ++runs;
            paintsSeen = child->paints;
            sizeSeen = child->size();
        });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintsSeen > 0);
        QCOMPARE(sizeSeen,
                 window.widget.contentsRect().marginsRemoved(window.layout->contentsMargins()).size());

        // Once only, whatever frames follow.
        settle(&window.widget);
        settle(&window.widget);
        QCOMPARE(runs, 1);
    }

    // A window that is not shown has no frame to wait for: the callback waits for its first one. An
    // update request that reaches the window before it is exposed (the host creates its native window
    // early) paints nothing and does not count.
    void waitsForAHiddenWindowsFirstFrame() {
        PaintCounter window;
        window.resize(300, 200);
        window.winId();
        int paintsSeen = -1;
        afterNextFrame(&window, [&] { paintsSeen = window.paints; });
        QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest));
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(paintsSeen, -1);
        window.show();
        QTRY_VERIFY(paintsSeen != -1);
        QVERIFY(paintsSeen > 0);
    }

    // A screen is built before a layout adopts it into the window; the frame that counts is the
    // window's, with the screen in it.
    void followsAWidgetAdoptedIntoAWindow() {
        ShownWindow window;
        QVERIFY(window.settled());

        auto* screen = new PaintCounter;
        int paintsSeen = -1;
        QWidget* windowSeen = nullptr;
        afterNextFrame(screen, [&] {
            paintsSeen = screen->paints;
            windowSeen = screen->window();
        });
        window.layout->addWidget(screen);
        QTRY_VERIFY(paintsSeen != -1);
        QVERIFY(paintsSeen > 0);
        QCOMPARE(windowSeen, &window.widget);
    }

    // A state object owned by a screen waits for the screen's window like the screen itself.
    void objectOwnedByAWidgetUsesItsWindow() {
        PaintCounter window;
        window.resize(300, 200);
        auto* state = new QObject(&window);
        int paintsSeen = -1;
        afterNextFrame(state, [&] { paintsSeen = window.paints; });
        QCoreApplication::processEvents();
        QCOMPARE(paintsSeen, -1);
        window.show();
        QTRY_VERIFY(paintsSeen > 0);
    }

    void neverRunsWhenTheContextGoesFirst_data() {
        QTest::addColumn<bool>("widget");
        QTest::newRow("widget in a shown window") << true;
        QTest::newRow("object outside any widget") << false;
    }
    void neverRunsWhenTheContextGoesFirst() {
        QFETCH(bool, widget);
        ShownWindow window;
        QVERIFY(window.settled());

        QPointer<QObject> context = widget ? static_cast<QObject*>(new QWidget(&window.widget)) : new QObject;
        bool ran = false;
        afterNextFrame(context, [&ran] { ran = true; });
        delete context;
        settle(&window.widget);
        QVERIFY(!ran);
    }

    void objectOutsideAnyWidgetRunsOnTheNextTurn() {
        QObject context;
        bool ran = false;
        afterNextFrame(&context, [&ran] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }
};

STAMPDESK_TEST_MAIN(AfterNextFrameTest)
#include "tst_after_next_frame.moc"
