#include "toolkit/modal_overlay.h"

#include "app/core/tasks/task_outcome.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleHints>
#include <QVBoxLayout>

namespace {

// A window with something to click and type into beneath the question.
struct Window {
    QWidget widget;
    QPushButton* beneath;
    QLineEdit* field;

    // The stretch keeps the button and the field at the top, so the lower part of the 800 x 600
    // window is plain background that can be sampled for dimming. The widgets are children of
    // `widget` and are deleted with it.
    Window() {
        widget.resize(800, 600);
        auto* layout = new QVBoxLayout(&widget);
        beneath = new QPushButton(QStringLiteral("beneath"), &widget);
        field = new QLineEdit(&widget);
        layout->addWidget(beneath);
        layout->addWidget(field);
        layout->addStretch();
        widget.show();
        widget.activateWindow();
    }
};

// The two-button question the program asks, with "yes" and "no" as answers.
ModalOverlay* question(QWidget* window) {
    // The overlay is a child of the window, so destroying the window destroys it too.
    auto* overlay = new ModalOverlay(window);
    overlay->setTitle(QStringLiteral("스탬프 취소"));
    overlay->setMessage(QStringLiteral("이 스탬프 적립을 취소하시겠습니까?"));
    // Buttons appear from left to right in the order they are added, so "no" stands before "yes"
    // and is also the first to get the focus.
    overlay->addButton(QStringLiteral("취소"), QStringLiteral("noButton"), ModalOverlay::ButtonStyle::text,
                       QStringLiteral("no"));
    overlay->addButton(QStringLiteral("확인"), QStringLiteral("yesButton"), ModalOverlay::ButtonStyle::filled,
                       QStringLiteral("yes"));
    return overlay;
}

// Searches the whole subtree and returns null when no child has both the type and the object name.
template <typename T> T* find(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class ModalOverlayTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheCardOverADimmedWindow() {
        Window window;
        QVERIFY(QTest::qWaitForWindowExposed(&window.widget));
        // The point (5, 590) is in the bottom left corner, clear of the two widgets and of the
        // centred card, so its colour can change only through the backdrop.
        const QRgb before = window.widget.grab().toImage().pixel(5, 590);
        // The overlay is looked up right after this call without running the event loop, so it has
        // to be up by the time startTask returns.
        auto answer = startTask(askModal(question(&window.widget)));

        auto* overlay = find<ModalOverlay>(&window.widget, "modalOverlay");
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->geometry(), window.widget.rect());
        QWidget* card = overlay->card();
        // Centres are whole pixels, so a card with an odd width in a window with an even one can
        // be off by one.
        QVERIFY(qAbs(card->geometry().center().x() - window.widget.rect().center().x()) <= 1);
        QVERIFY(qAbs(card->geometry().center().y() - window.widget.rect().center().y()) <= 1);
        QVERIFY(card->width() >= 280 && card->width() <= 560);
        QCOMPARE(card->accessibleName(), QStringLiteral("스탬프 취소"));
        QCOMPARE(find<QLabel>(card, "modalTitle")->text(), QStringLiteral("스탬프 취소"));
        QCOMPARE(find<QLabel>(card, "modalMessage")->text(),
                 QStringLiteral("이 스탬프 적립을 취소하시겠습니까?"));
        auto* yes = find<QPushButton>(card, "yesButton");
        QCOMPARE(yes->accessibleName(), QStringLiteral("확인"));
        QCOMPARE(yes->property("variant").toString(), QStringLiteral("filled"));
        QCOMPARE(find<QPushButton>(card, "noButton")->property("variant").toString(), QStringLiteral("text"));
        QVERIFY(find<QPushButton>(card, "noButton")->x() < yes->x());

        const QRgb dimmed = window.widget.grab().toImage().pixel(5, 590);
        // Comparing brightness instead of an exact colour keeps the check independent of the
        // style's window colour and of the strength of the dimming.
        QVERIFY(qGray(dimmed) < qGray(before));
        // On the card's centre line, 4 pixels below its top edge, the colour must be pure white,
        // which shows that the dimming lies behind the card and not over it.
        QCOMPARE(window.widget.grab().toImage().pixel(card->geometry().center().x(), card->y() + 4),
                 qRgb(255, 255, 255));
        QVERIFY(!answer->done);
    }

    // Each row pairs a button's object name with the answer given to addButton for it in
    // question().
    void aButtonAnswersAndTheOverlayGoes_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("filled") << "yesButton"
                                << "yes";
        QTest::newRow("text") << "noButton"
                              << "no";
    }
    void aButtonAnswersAndTheOverlayGoes() {
        QFETCH(QString, button);
        QFETCH(QString, answer);
        Window window;
        // The overlay is deleted after its answer, and the QPointer turns null then, so the checks
        // below can ask about it without touching a dead object.
        QPointer<ModalOverlay> overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));
        QTest::mouseClick(overlay->findChild<QPushButton*>(button), Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value->toString(), answer);
        // When the outcome is done the overlay may be gone already or merely hidden; the next line
        // waits for the deletion itself.
        QVERIFY(!overlay || !overlay->isVisible());
        QTRY_VERIFY(overlay.isNull());
    }

    // A wheel's value is read when the button is pressed, not when the button is made.
    void answerIsWorkedOutOnThePress() {
        Window window;
        auto* overlay = new ModalOverlay(&window.widget);
        auto* spin = new QSpinBox;
        spin->setRange(1, 30);
        overlay->setContent(spin);
        overlay->addButton(QStringLiteral("확인"), QStringLiteral("ok"), ModalOverlay::ButtonStyle::filled,
                           [spin] { return QVariant(spin->value()); });
        auto outcome = startTask(askModal(overlay));
        // The spin box stood at 1, the minimum of its range, when the button was added. The 7 set
        // here can reach the outcome only if the callback runs at the press.
        spin->setValue(7);
        QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(*outcome->value, QVariant(7));
    }

    // The backdrop is not a way through: a click on it answers nothing and reaches nothing beneath.
    void backdropClickDismisses() {
        Window window;
        // Watches the button under the backdrop, to prove that the dismissing click is not passed
        // on to it.
        QSignalSpy beneathClicks(window.beneath, &QPushButton::clicked);
        ModalOverlay* overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));

        // A press on the card itself, away from its buttons, must not count as a press on the
        // backdrop.
        QTest::mouseClick(overlay->card(), Qt::LeftButton, {}, QPoint(10, 10));
        // Gives an answer that was wrongly queued the chance to arrive before the check that there
        // is none.
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);

        // As a person would, after the double-click interval.
        QTRY_VERIFY(overlay->takesBackdropPresses());
        // The overlay covers the window from its origin, so the button's coordinates in the window
        // are valid in the overlay as well, and the click lands right above the button.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, window.beneath->geometry().center());
        QTRY_VERIFY(outcome->done);
        // Dismissal ends the task with an invalid QVariant, which a caller can tell from the "no"
        // button, whose answer is a valid string.
        QVERIFY(!outcome->value->isValid());
        QCOMPARE(beneathClicks.count(), 0);
    }

    // A double-click on whatever opens the question: the first click opens it, and the second press
    // lands on the backdrop within the double-click interval. It must not dismiss the question just
    // opened. (QTest's double-click sends no release between the two presses, so two clicks stand in
    // for it; the second, as a window system would send it, arrives as a double-click event.)
    void secondPressOfADoubleClickKeepsItOpen() {
        // Style hints belong to the whole application, so a changed interval would carry over into
        // the tests that follow. The guard below puts it back even when a failed check returns
        // early.
        QStyleHints* hints = QGuiApplication::styleHints();
        const int interval = hints->mouseDoubleClickInterval();
        // Long enough that a slow build still presses within it.
        hints->setMouseDoubleClickInterval(10000);
        const auto restore = qScopeGuard([&] { hints->setMouseDoubleClickInterval(interval); });
        Window window;
        ModalOverlay* overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));

        const QPoint backdrop = window.beneath->geometry().center();
        QTest::mouseClick(overlay, Qt::LeftButton, {}, backdrop);
        QTest::mouseDClick(overlay, Qt::LeftButton, {}, backdrop);
        QCoreApplication::processEvents();
        QVERIFY(!outcome->done);
        QVERIFY(overlay->isVisible());
        QVERIFY(!overlay->takesBackdropPresses());

        // The click follows at once and must dismiss, so the overlay has to go by the interval in
        // force now and not by the 10000 ms that applied when it opened.
        hints->setMouseDoubleClickInterval(0);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, backdrop);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value->isValid());
    }

    void escapeDismissesAndReturnPressesTheFocusedButton() {
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        ModalOverlay* overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));
        // The key goes to whatever has the focus, so this also relies on the overlay having taken
        // the focus when it opened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value->isValid());

        // A second question in the same window shows that the dismissed one left nothing behind
        // that blocks it.
        overlay = question(&window.widget);
        outcome = startTask(askModal(overlay));
        // The focus starts on "no", so one Tab brings it to "yes". Return must then press that
        // button, the focused one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("yesButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->value->toString(), QStringLiteral("yes"));
    }

    // Focus starts on the first control of the card, Tab cycles inside it, and focus sent beneath
    // comes back; once answered, focus returns to where it was.
    void focusStaysInside() {
        Window window;
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        // Gives the focus a known place beneath the overlay, to which it must return after the
        // answer.
        window.field->setFocus();
        ModalOverlay* overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));
        auto* no = overlay->findChild<QPushButton*>(QStringLiteral("noButton"));
        auto* yes = overlay->findChild<QPushButton*>(QStringLiteral("yesButton"));
        QCOMPARE(QApplication::focusWidget(), no);

        QTest::keyClick(no, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), yes);
        // "yes" is the last control, so Tab wraps to "no", and Backtab from "no" wraps the other
        // way.
        QTest::keyClick(yes, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), no);
        QTest::keyClick(no, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), yes);

        // Focus sent beneath comes back to the first control, "no", although "yes" had it just
        // before.
        window.field->setFocus();
        QCOMPARE(QApplication::focusWidget(), no);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QVERIFY(window.field->text().isEmpty());

        QTest::mouseClick(yes, Qt::LeftButton);
        QTRY_VERIFY(outcome->done);
        QCOMPARE(QApplication::focusWidget(), window.field);
    }

    void goingAwayWithTheWindowAnswersNothing() {
        // The window is on the heap so that it can be destroyed while the question is still open.
        // The task waiting for the answer must then finish instead of hanging.
        auto window = std::make_unique<Window>();
        auto outcome = startTask(askModal(question(&window->widget)));
        window.reset();
        QTRY_VERIFY(outcome->done);
        QVERIFY(!outcome->value->isValid());
    }

    void followsTheWindowAndStaysOnTop() {
        Window window;
        ModalOverlay* overlay = question(&window.widget);
        auto outcome = startTask(askModal(overlay));
        window.widget.resize(1000, 700);
        // Checked straight after the resize, with no event processing in between, so the overlay
        // has to follow within the window's own resize.
        QCOMPARE(overlay->geometry(), QRect(0, 0, 1000, 700));
        const QRect card = overlay->card()->geometry();
        // QRect::right() is left + width - 1, hence the extra 1. A card 400 wide at left 300 has
        // right 699, and 1000 - 699 - 1 gives the same margin of 300.
        QVERIFY(qAbs(card.left() - (1000 - card.right() - 1)) <= 1);
        QVERIFY(qAbs(card.top() - (700 - card.bottom() - 1)) <= 1);

        // A sibling created later is stacked above the earlier ones, so without raising itself the
        // overlay would be covered by this button, which fills the window.
        auto* later = new QPushButton(QStringLiteral("later"), &window.widget);
        later->setGeometry(0, 0, 1000, 700);
        later->show();
        QCOMPARE(window.widget.childAt(5, 5), overlay);
        window.widget.resize(400, 300);
        // In a window 400 wide the card may take at most 352 pixels, which leaves 24 on each side
        // when it is centred.
        QVERIFY(overlay->card()->width() <= 400 - 48);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// the class.
STAMPDESK_TEST_MAIN(ModalOverlayTest)
#include "tst_modal_overlay.moc"
