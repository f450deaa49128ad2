#include "app/ui/components/stamp_earn_dialog.h"

#include "app/core/tasks/task_outcome.h"
#include "app/ui/components/window_dialog_host.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/number_wheel.h"
#include "toolkit/snack_bar_host.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

namespace {

// What the task completed with: a count, or the dialog's nothing.
using Answer = std::optional<std::optional<int>>;
// The outer optional is filled and the inner one is empty: the task did finish, but without a
// number. A default Answer{} would instead mean that no result has arrived.
const Answer kNothing{std::optional<int>()};

// The dialog as the program opens it: through the window's dialog host.
struct EarnDialogWindow {
    QWidget window;
    // Declared after the window, so it is destroyed before the window it works on. The snack bar
    // host belongs to the window through its parent.
    std::unique_ptr<WindowDialogHost> host =
        std::make_unique<WindowDialogHost>(&window, new SnackBarHost(&window));
    std::shared_ptr<TaskOutcome<std::optional<int>>> answer;

    EarnDialogWindow() {
        window.resize(854, 640);
        window.show();
        answer = startTask(host->chooseStampCount());
    }

    // Null once the dialog has gone, which is what tests poll for after an answer.
    ModalOverlay* overlay() const { return window.findChild<ModalOverlay*>(QStringLiteral("modalOverlay")); }
    NumberWheel* wheel() const { return window.findChild<NumberWheel*>(QStringLiteral("stampCountWheel")); }
    QPushButton* button(const char* name) const {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QString label(const char* name) const {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QPoint wheelCentre() const { return wheel()->rect().center(); }

    // One notch is 120 units of angle delta, and a negative vertical delta moves towards larger
    // numbers: 5 notches send -600 in a single event. sendEvent() delivers it straight to the
    // wheel, wherever the real pointer is.
    void turnMouseWheel(int notchesTowardsLarger) {
        QWheelEvent event(QPointF(wheelCentre()), QPointF(wheel()->mapToGlobal(wheelCentre())), QPoint(),
                          QPoint(0, -120 * notchesTowardsLarger), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(wheel(), &event);
    }
};

} // namespace

class TestStampEarnDialog : public QObject {
    Q_OBJECT

private slots:
    void showsTitlePromptWheelAndButtons() {
        EarnDialogWindow w;
        QVERIFY(w.overlay() && w.overlay()->isVisible());
        QCOMPARE(w.label("modalTitle"), QStringLiteral("스탬프 적립"));
        QCOMPARE(w.label("modalMessage"), QStringLiteral("적립할 스탬프 개수를 선택해주세요"));

        NumberWheel* wheel = w.wheel();
        QVERIFY(wheel && wheel->isVisible());
        QCOMPARE(wheel->size(), QSize(80, 150));
        QCOMPARE(wheel->itemCount(), 30);
        QCOMPARE(wheel->value(), 1);
        // The wheel's centre is mapped into the overlay's coordinates because the card's geometry
        // is compared there.
        QVERIFY(w.overlay()->card()->geometry().contains(wheel->mapTo(w.overlay(), wheel->rect().center())));
        // The wheel has the focus, so the arrows turn it at once.
        QCOMPARE(w.window.focusWidget(), wheel);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(wheel);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("적립할 스탬프 개수"));
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), 1);

        QPushButton* cancel = w.button("dialogCancelButton");
        QPushButton* confirm = w.button("dialogConfirmButton");
        QVERIFY(cancel && confirm);
        QCOMPARE(cancel->text(), QStringLiteral("취소"));
        QCOMPARE(cancel->property("variant").toString(), QStringLiteral("text"));
        QCOMPARE(confirm->text(), QStringLiteral("확인"));
        QCOMPARE(confirm->property("variant").toString(), QStringLiteral("filled"));
        QVERIFY(cancel->x() < confirm->x());
        // The wheel's bottom edge is mapped into the button's parent, so both heights are measured
        // from the same origin. mapTo() requires that parent to be an ancestor of the wheel.
        QVERIFY(cancel->y() > wheel->mapTo(cancel->parentWidget(), QPoint(0, wheel->height())).y());
        // Merely showing the dialog must not complete the task.
        QVERIFY(!w.answer->done);
    }

    // The action names drive two steps in the test below: an optional turn of the wheel, then a
    // way of closing. "confirm" matches neither list and so just presses the button on the initial
    // 1.
    void answers_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Answer>("expected");

        QTest::newRow("확인 at once") << "confirm" << Answer(1);
        QTest::newRow("mouse wheel to the end and past it") << "to the end" << Answer(30);
        QTest::newRow("mouse drag") << "drag" << Answer(4);
        QTest::newRow("down arrow twice") << "arrows" << Answer(3);
        QTest::newRow("확인 while the wheel turns") << "while turning" << Answer(1);
        QTest::newRow("취소") << "cancel" << kNothing;
        QTest::newRow("backdrop") << "backdrop" << kNothing;
        QTest::newRow("Escape") << "escape" << kNothing;
        QTest::newRow("host goes away") << "host" << kNothing;
    }
    void answers() {
        QFETCH(QString, action);
        QFETCH(Answer, expected);
        EarnDialogWindow w;
        NumberWheel* wheel = w.wheel();
        QPushButton* confirm = w.button("dialogConfirmButton");

        if (action == "to the end") {
            // From 1, 35 notches would lead to 36; the wheel has 30 items and must stop on the
            // last.
            w.turnMouseWheel(35);
            QTRY_VERIFY(!wheel->isMoving());
            QCOMPARE(wheel->value(), 30);
        } else if (action == "drag") {
            // Up by two items and three quarters: the highlight follows the centre during the drag,
            // and the wheel settles on that item.
            QTest::mousePress(wheel, Qt::LeftButton, {}, w.wheelCentre());
            for (int step = 1; step <= 10; ++step) {
                // Ten steps of 11 pixels add up to 110. At 40 pixels an item that is 2.75 items,
                // nearest to the third item after 1, so the value is 4.
                QTest::mouseMove(wheel, w.wheelCentre() - QPoint(0, 11 * step));
            }
            QCOMPARE(wheel->value(), 4);
            QTest::mouseRelease(wheel, Qt::LeftButton, {}, w.wheelCentre() - QPoint(0, 110));
            QTRY_VERIFY(!wheel->isMoving());
            // Value 4 is three items from the start: 3 * 40 = 120. The release at 110 therefore
            // has to be followed by a settling move of 10.
            QCOMPARE(wheel->offset(), 120.0);
        } else if (action == "arrows") {
            QTest::keyClick(wheel, Qt::Key_Down);
            QTest::keyClick(wheel, Qt::Key_Down);
            QTRY_VERIFY(!wheel->isMoving());
        } else if (action == "while turning") {
            // Five notches start the turn towards 6; the press comes before it got anywhere.
            w.turnMouseWheel(5);
            QVERIFY(wheel->isMoving());
            // The value follows the wheel's position and not its target, so confirming now is
            // expected to give 1, not 6.
            QCOMPARE(wheel->value(), 1);
        }

        if (action == "cancel") {
            QTest::mouseClick(w.button("dialogCancelButton"), Qt::LeftButton);
        } else if (action == "backdrop") {
            // A press right after opening would be the second half of a double-click.
            QTRY_VERIFY(w.overlay()->takesBackdropPresses());
            QTest::mouseClick(w.overlay(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (action == "escape") {
            // Escape goes to the wheel, which holds the focus, and must still close the dialog.
            QTest::keyClick(wheel, Qt::Key_Escape);
        } else if (action == "host") {
            // Destroying the host with the question open has to complete the task; otherwise its
            // caller would wait forever. The outcome is held separately and stays readable.
            w.host.reset();
        } else {
            // Shared by plain confirming and by the four rows that turned the wheel first.
            QTest::mouseClick(confirm, Qt::LeftButton);
        }
        QTRY_VERIFY(w.answer->done);
        QCOMPARE(w.answer->value, expected);
        // Polled, because the overlay may still exist for a moment after the answer has been
        // delivered.
        QTRY_VERIFY(!w.overlay());
    }

    // Every opening starts again on 1, whatever the one before chose.
    void opensOnOneEachTime() {
        EarnDialogWindow w;
        w.turnMouseWheel(4);
        // The wheel must come to rest on 5 first; confirming during the turn would return a
        // smaller number.
        QTRY_VERIFY(!w.wheel()->isMoving());
        QTest::mouseClick(w.button("dialogConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(w.answer->done);
        QCOMPARE(w.answer->value, Answer(5));
        // The old overlay has to be gone before reopening, or the lookups by name could find its
        // wheel and button instead of the new ones.
        QTRY_VERIFY(!w.overlay());

        auto again = startTask(w.host->chooseStampCount());
        QVERIFY(w.wheel());
        QCOMPARE(w.wheel()->value(), 1);
        QTest::mouseClick(w.button("dialogConfirmButton"), Qt::LeftButton);
        QTRY_VERIFY(again->done);
        QCOMPARE(again->value, Answer(1));
    }
};

STAMPDESK_TEST_MAIN(TestStampEarnDialog)
#include "test_stamp_earn_dialog.moc"
