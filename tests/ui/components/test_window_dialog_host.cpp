#include "app/ui/components/window_dialog_host.h"

#include "app/core/tasks/task_outcome.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QLabel>
#include <QPushButton>

namespace {

struct HostedWindow {
    QWidget window;
    // A child of the window, which deletes it. The host only receives the pointer, so the bar is
    // created first.
    SnackBarHost* snackBars = new SnackBarHost(&window);
    // Held by pointer so that a test can destroy the host alone while the window lives on. As the
    // last member it is also destroyed first.
    std::unique_ptr<WindowDialogHost> host = std::make_unique<WindowDialogHost>(&window, snackBars);

    HostedWindow() {
        window.resize(854, 640);
        window.show();
    }

    ModalOverlay* overlay() const { return window.findChild<ModalOverlay*>(QStringLiteral("modalOverlay")); }
    // Searches inside the overlay only, so a button elsewhere in the window can't be mistaken for
    // the dialog's. Gives null when no dialog is open.
    QPushButton* button(const char* name) const {
        return overlay() ? overlay()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
};

} // namespace

class TestWindowDialogHost : public QObject {
    Q_OBJECT

private slots:
    void confirmShowsTitleMessageAndTheTwoButtons() {
        HostedWindow w;
        auto answer = startTask(
            w.host->confirm(QStringLiteral("쿠폰 사용"), QStringLiteral("쿠폰을 사용하시겠습니까?")));
        // The overlay is there as soon as startTask() returns, without waiting; the answer,
        // checked at the end, is still open.
        QVERIFY(w.overlay() && w.overlay()->isVisible());
        QCOMPARE(w.overlay()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("쿠폰 사용"));
        QCOMPARE(w.overlay()->findChild<QLabel*>(QStringLiteral("modalMessage"))->text(),
                 QStringLiteral("쿠폰을 사용하시겠습니까?"));
        QPushButton* cancel = w.button("dialogCancelButton");
        QPushButton* confirm = w.button("dialogConfirmButton");
        QVERIFY(cancel && confirm);
        QCOMPARE(cancel->text(), QStringLiteral("취소"));
        QCOMPARE(cancel->accessibleName(), QStringLiteral("취소"));
        QCOMPARE(cancel->property("variant").toString(), QStringLiteral("text"));
        QCOMPARE(confirm->text(), QStringLiteral("확인"));
        QCOMPARE(confirm->accessibleName(), QStringLiteral("확인"));
        QCOMPARE(confirm->property("variant").toString(), QStringLiteral("filled"));
        QVERIFY(!answer->done);
    }

    // Just one way of closing means yes. The others, including the disappearance of host or
    // window, must count as no.
    void answers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("확인") << "confirm" << true;
        QTest::newRow("취소") << "cancel" << false;
        QTest::newRow("backdrop") << "backdrop" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("host goes away") << "host" << false;
        QTest::newRow("window goes away") << "window" << false;
    }
    void answers() {
        QFETCH(QString, action);
        QFETCH(bool, answer);
        // On the heap so that the "window" row can destroy the whole fixture in the middle of the
        // test. The outcome is held apart from it and survives.
        auto w = std::make_unique<HostedWindow>();
        auto outcome = startTask(w->host->confirm(QStringLiteral("제목"), QStringLiteral("내용")));
        if (action == "confirm") {
            QTest::mouseClick(w->button("dialogConfirmButton"), Qt::LeftButton);
        } else if (action == "cancel") {
            QTest::mouseClick(w->button("dialogCancelButton"), Qt::LeftButton);
        } else if (action == "backdrop") {
            // After the double-click interval, as a person would.
            QTRY_VERIFY(w->overlay()->takesBackdropPresses());
            // A point in the overlay's top left corner, meant to hit the backdrop and not the
            // card.
            QTest::mouseClick(w->overlay(), Qt::LeftButton, {}, QPoint(3, 3));
        } else if (action == "escape") {
            QTest::keyClick(w->button("dialogCancelButton"), Qt::Key_Escape);
        } else if (action == "host") {
            // The window remains here, so the overlay has to be removed as well; the check at the
            // end waits for that.
            w->host.reset();
        } else {
            // Members are destroyed in reverse order: the host first, then the window with its
            // children.
            w.reset();
        }
        QTRY_VERIFY(outcome->done);
        // The expected value is a filled optional even for false, so a task without a result would
        // not pass for a no.
        QCOMPARE(outcome->value, std::optional<bool>(answer));
        // After the "window" row there is no fixture left to ask for an overlay.
        if (w) {
            QTRY_VERIFY(!w->overlay());
        }
    }

    // The wheel is another question over the same window (its own tests are test_stamp_earn_dialog);
    // without a window the host backs out of it.
    void stampCountOpensTheEarnDialog() {
        HostedWindow w;
        auto outcome = startTask(w.host->chooseStampCount());
        QVERIFY(w.overlay() && w.overlay()->isVisible());
        QCOMPARE(w.overlay()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("스탬프 적립"));
        // The wheel is left untouched, so confirming returns its starting value, 1.
        QTest::mouseClick(w.button("dialogConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value, std::optional<std::optional<int>>(1));

        WindowDialogHost windowless(nullptr, nullptr);
        auto nothing = startTask(windowless.chooseStampCount());
        QTRY_VERIFY(nothing->done);
        // Filled outside, empty inside: the task finishes with "no number" although no dialog
        // could be shown. Were it left pending, the wait above would time out.
        QCOMPARE(nothing->value, std::optional<std::optional<int>>(std::optional<int>()));
    }

    void snackBarsGoToTheWindowsOneBar() {
        HostedWindow w;
        w.host->showSnackBar(QStringLiteral("스탬프가 적립되었습니다."));
        QVERIFY(w.snackBars->isShowing());
        QCOMPARE(w.snackBars->currentMessage(), QStringLiteral("스탬프가 적립되었습니다."));
        // The display time is checked while the first message is still showing.
        QCOMPARE(w.snackBars->duration(), 4000);
        // A second message waits its turn rather than hiding the first.
        w.host->showSnackBar(QStringLiteral("쿠폰이 사용되었습니다."));
        QCOMPARE(w.snackBars->currentMessage(), QStringLiteral("스탬프가 적립되었습니다."));
        // The second message is queued exactly once, and the first remains the current one.
        QCOMPARE(w.snackBars->waitingMessages(), QStringList{QStringLiteral("쿠폰이 사용되었습니다.")});
        // Finds just the fixture's own bar, which proves that the host reused it and did not
        // create another.
        QCOMPARE(w.window.findChildren<SnackBarHost*>().size(), 1);
    }
};

STAMPDESK_TEST_MAIN(TestWindowDialogHost)
#include "test_window_dialog_host.moc"
