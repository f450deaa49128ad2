/*
 * Turns a wheel of the numbers 1 to 30 by notches, keys, drags and accessibility actions, and
 * checks where it comes to rest. Items are 40 pixels apart, so a resting offset is (value - 1) *
 * 40, and during movement the value is the item nearest the centre. Input sets the wheel moving,
 * so tests wait until isMoving() is false before they compare the final value and offset. The
 * drawing is checked separately, through the static itemLook() and by counting coloured rows in
 * grabbed images. A new window and wheel are made for each test function and data row.
 */
#include "toolkit/number_wheel.h"
#include "toolkit/theme.h"

#include "support/test_main.h"

#include <QAccessible>
#include <QObject>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

namespace {

// The margins keep out greys, whose channels are about equal, and the palest edge pixels of the
// green text. A grey of 200 fails because 200 is not above 240.
bool isGreenInk(QRgb pixel) {
    return qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 20;
}

// Nearly equal channels mean grey, and the limit 0xF0 keeps the white background and very pale
// edge pixels from counting as ink.
bool isGreyInk(QRgb pixel) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return r < 0xF0 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}

// Rows [top, bottom) of the image that hold a pixel for which `ink` is true.
int inkedRows(const QImage& image, int top, int bottom, bool (*ink)(QRgb)) {
    // Rows are counted instead of pixels, so the result measures the height of the text and hardly
    // depends on how wide the digits are. The break makes a row count once.
    int rows = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (ink(image.pixel(x, y))) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class NumberWheelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnOne();
    void staysWithinItsItems_data();
    void staysWithinItsItems();
    void mouseDragMovesAndSettlesOnAWholeItem_data();
    void mouseDragMovesAndSettlesOnAWholeItem();
    void onlyMouseAndTouchDrag_data();
    void onlyMouseAndTouchDrag();
    void valueFollowsTheCentreWhileMoving();
    void itemsShrinkAndFadeAwayFromTheCentre();
    void centreItemIsDrawnGreenAndNothingBeforeTheFirst();
    void accessibleValue();

private:
    // Moves the wheel by |steps| single notches or key presses, towards the larger numbers when
    // steps is positive.
    void turn(const QString& how, int steps);
    QPoint centre() const { return m_wheel->rect().center(); }

    // Owns the wheel, so cleanup() deletes just the window, and init() sets both pointers anew.
    QWidget* m_window = nullptr;
    NumberWheel* m_wheel = nullptr;
};

void NumberWheelTest::init() {
    m_window = new QWidget;
    // The image tests take any grey darker than 0xF0 for ink, so the background must be white and
    // not the style's window colour.
    m_window->setAutoFillBackground(true);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->resize(200, 200);
    m_wheel = new NumberWheel(30, m_window);
    m_wheel->move(60, 25);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void NumberWheelTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

void NumberWheelTest::turn(const QString& how, int steps) {
    const int direction = steps > 0 ? 1 : -1;
    // The steps follow each other without waiting, so later ones can arrive while the wheel is
    // still moving and have to add up. With -3 steps the loop runs three times with direction -1.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (how == "wheel") {
            // One notch; turning the wheel towards oneself brings the larger numbers.
            QWheelEvent event(QPointF(centre()), QPointF(m_wheel->mapToGlobal(centre())), QPoint(),
                              QPoint(0, -120 * direction), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            // sendEvent delivers the event before it returns, so the local event object may live
            // on the stack.
            QApplication::sendEvent(m_wheel, &event);
        } else {
            QTest::keyClick(m_wheel, direction > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    }
}

void NumberWheelTest::opensOnOne() {
    QCOMPARE(m_wheel->size(), QSize(80, 150));
    QCOMPARE(m_wheel->itemCount(), 30);
    QCOMPARE(m_wheel->value(), 1);
    // The offset counts from the first item, so value 1 is at 0 and value 30 at 1160.
    QCOMPARE(m_wheel->offset(), 0.0);
    QVERIFY(!m_wheel->isMoving());
}

void NumberWheelTest::staysWithinItsItems_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");

    QTest::newRow("mouse wheel, one notch") << "wheel" << 1 << 2;
    // 1 + 35 would be 36, and the wheel stops at 30; in the next row 1 - 3 would be -2, and it
    // stops at 1.
    QTest::newRow("mouse wheel to the end and past it") << "wheel" << 35 << 30;
    QTest::newRow("mouse wheel before the first") << "wheel" << -3 << 1;
    QTest::newRow("down arrow") << "keys" << 1 << 2;
    QTest::newRow("down arrow to the end and past it") << "keys" << 31 << 30;
    QTest::newRow("up arrow before the first") << "keys" << -2 << 1;
}

void NumberWheelTest::staysWithinItsItems() {
    QFETCH(QString, how);
    QFETCH(int, steps);
    QFETCH(int, expected);
    turn(how, steps);
    QTRY_VERIFY(!m_wheel->isMoving());
    QCOMPARE(m_wheel->value(), expected);
    QCOMPARE(m_wheel->offset(), (expected - 1) * 40.0);

    // One step further the same way changes nothing at either end; in the middle it moves by one.
    turn(how, steps > 0 ? 1 : -1);
    QTRY_VERIFY(!m_wheel->isMoving());
    // After one notch the wheel is on 2, and the next brings it to 3 with offset 80. At 30 the
    // clamp turns 31 back into 30.
    const int further = std::clamp(expected + (steps > 0 ? 1 : -1), 1, 30);
    QCOMPARE(m_wheel->value(), further);
    QCOMPARE(m_wheel->offset(), (further - 1) * 40.0);
}

void NumberWheelTest::mouseDragMovesAndSettlesOnAWholeItem_data() {
    QTest::addColumn<int>("start"); // the value before the drag
    QTest::addColumn<int>("dy");    // how far the mouse goes, downwards
    QTest::addColumn<int>("during");
    QTest::addColumn<int>("settled");

    // Dragging up adds to the offset: 90 / 40 is 2.25, rounded to 2 items past the first, hence 3.
    // From 10 the offset is 360, and 360 - 53 = 307 is 7.675 items, rounded to 8, hence 9. From
    // 25, 960 + 400 goes beyond 1160, hence 30.
    QTest::newRow("up by two items and a quarter") << 1 << -90 << 3 << 3;
    QTest::newRow("up by two items and three quarters") << 1 << -110 << 4 << 4;
    QTest::newRow("down by one item and a third") << 10 << 53 << 9 << 9;
    QTest::newRow("down from the first item") << 1 << 60 << 1 << 1;
    QTest::newRow("up past the last item") << 25 << -400 << 30 << 30;
}

void NumberWheelTest::mouseDragMovesAndSettlesOnAWholeItem() {
    QFETCH(int, start);
    QFETCH(int, dy);
    QFETCH(int, during);
    QFETCH(int, settled);
    // Set before the spy exists, so that a change made here is not counted as one made by the
    // drag.
    m_wheel->setValue(start);
    QSignalSpy changed(m_wheel, &NumberWheel::valueChanged);

    QTest::mousePress(m_wheel, Qt::LeftButton, {}, centre());
    const int moves = 10;
    // Ten small moves imitate a real drag. The division truncates, but at i = 10 the position is
    // exactly dy away, where the release follows.
    for (int i = 1; i <= moves; ++i)
        QTest::mouseMove(m_wheel, centre() + QPoint(0, dy * i / moves));
    // The wheel counts as moving as long as the button is held, even though the mouse has stopped.
    QVERIFY(m_wheel->isMoving());
    QCOMPARE(m_wheel->value(), during); // the highlight follows the centre before the release
    // There must be a signal exactly when the drag has changed the value; pulling down from the
    // first item emits nothing.
    QCOMPARE(changed.isEmpty(), during == start);

    QTest::mouseRelease(m_wheel, Qt::LeftButton, {}, centre() + QPoint(0, dy));
    QTRY_VERIFY(!m_wheel->isMoving());
    QCOMPARE(m_wheel->value(), settled);
    QCOMPARE(m_wheel->offset(), (settled - 1) * 40.0);
    // The last signal must announce the resting value. When the value has not changed the list may
    // be empty, and last() must not be called on an empty list.
    if (settled != start)
        QCOMPARE(changed.last().at(0).toInt(), settled);
}

void NumberWheelTest::onlyMouseAndTouchDrag_data() {
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<int>("expected");

    QTest::newRow("mouse") << "mouse" << 3;
    QTest::newRow("touch") << "touch" << 3;
    QTest::newRow("pen") << "pen" << 1;
}

void NumberWheelTest::onlyMouseAndTouchDrag() {
    QFETCH(QString, pointer);
    QFETCH(int, expected);
    const QPoint from = centre();
    // 80 pixels up are two items, so a drag that is accepted goes from 1 to 3, and an ignored one
    // stays on 1.
    const QPoint to = centre() - QPoint(0, 80);
    if (pointer == "mouse") {
        QTest::mousePress(m_wheel, Qt::LeftButton, {}, from);
        QTest::mouseMove(m_wheel, to);
        QTest::mouseRelease(m_wheel, Qt::LeftButton, {}, to);
    } else if (pointer == "touch") {
        // Static, so the device is created once and stays valid for as long as the test program
        // runs.
        static QPointingDevice* screen = QTest::createTouchDevice();
        // Each sequence is a temporary that sends its event when the statement ends, so these are
        // three separate events. The id 0 ties them to one finger.
        QTest::touchEvent(m_wheel, screen).press(0, from);
        QTest::touchEvent(m_wheel, screen).move(0, to);
        QTest::touchEvent(m_wheel, screen).release(0, to);
    } else {
        // What Qt makes of a pen that no widget takes as a tablet event.
        static QPointingDevice pen(QStringLiteral("pen"), 42, QInputDevice::DeviceType::Stylus,
                                   QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1,
                                   3);
        // These are ordinary mouse events whose pointing device is the pen, so the wheel can tell
        // them from a real mouse only by the device and not by the event type.
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, m_wheel->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier,
                              &pen);
            QApplication::sendEvent(m_wheel, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        // The buttons are the state after the event, so none is held any more on release.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QTRY_VERIFY(!m_wheel->isMoving());
    QCOMPARE(m_wheel->value(), expected);
}

void NumberWheelTest::valueFollowsTheCentreWhileMoving() {
    QList<int> seen;
    bool changedWhileMoving = false;
    connect(m_wheel, &NumberWheel::valueChanged, this, [&](int value) {
        // Whenever it changes, the value is the item at the centre at that moment.
        QCOMPARE(value, int(std::lround(m_wheel->offset() / 40)) + 1);
        // The value must already be updated when the signal goes out, so that a listener may read
        // it from the wheel.
        QCOMPARE(m_wheel->value(), value);
        changedWhileMoving = changedWhileMoving || m_wheel->isMoving();
        seen.append(value);
    });
    // One event with five notches, 5 x 120 = 600, should lead from 1 to 6, which is offset 200.
    QWheelEvent fiveNotches(QPointF(centre()), QPointF(m_wheel->mapToGlobal(centre())), QPoint(),
                            QPoint(0, -600), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_wheel, &fiveNotches);
    // Right after the event the wheel is still on its way, so it turns there gradually instead of
    // jumping.
    QVERIFY(m_wheel->isMoving());
    QTRY_VERIFY(!m_wheel->isMoving());
    QVERIFY(changedWhileMoving);
    QCOMPARE(seen.last(), 6);
    // The values must not go back at any point; overshooting to 7 and returning to 6 would break
    // the order.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QCOMPARE(m_wheel->offset(), 200.0);
}

void NumberWheelTest::itemsShrinkAndFadeAwayFromTheCentre() {
    // The argument is the distance from the centre in pixels along the wheel, negative above it,
    // and centreY is where the item is then drawn relative to the centre.
    const NumberWheel::ItemLook centreLook = NumberWheel::itemLook(0);
    QVERIFY(centreLook.visible);
    QCOMPARE(centreLook.centreY, 0.0);
    QCOMPARE(centreLook.scaleY, 1.0);
    QCOMPARE(centreLook.opacity, 1.0);

    NumberWheel::ItemLook previous = centreLook;
    // Visits the four neighbours on each side. The farthest, 160, is still short of the quarter
    // turn at 112.5 * pi / 2, about 176.7, and so must be visible.
    for (int distance = 40; distance <= 160; distance += 40) {
        const NumberWheel::ItemLook below = NumberWheel::itemLook(distance);
        const NumberWheel::ItemLook above = NumberWheel::itemLook(-distance);
        QVERIFY(below.visible);
        QCOMPARE(above.centreY, -below.centreY);
        QCOMPARE(above.scaleY, below.scaleY);
        // Each item is drawn farther out than the one before but nearer than its flat distance, as
        // the surface curves away.
        QVERIFY2(below.centreY > previous.centreY && below.centreY < distance,
                 qPrintable(QString::number(distance)));
        QVERIFY(below.scaleX < previous.scaleX); // the perspective
        QVERIFY(below.scaleY < previous.scaleY);
        QVERIFY(below.opacity < previous.opacity);
        previous = below;
    }
    // The cylinder (diameter 1.5 x 150) turns an item out of sight a quarter turn from the centre.
    QVERIFY(!NumberWheel::itemLook(1.5 * 150 / 2 * std::numbers::pi / 2 + 1).visible);
}

void NumberWheelTest::centreItemIsDrawnGreenAndNothingBeforeTheFirst() {
    // Items are 40 high in a wheel of 150, so the centre one begins at (150 - 40) / 2 = 55 and
    // ends at 95.
    const QImage atFirst = m_wheel->grab().toImage();
    // The centre item (rows 55 to 95) is green, and nothing else is; item 1 has no item above it.
    QVERIFY(inkedRows(atFirst, 55, 95, isGreenInk) > 10);
    QCOMPARE(inkedRows(atFirst, 0, 55, isGreenInk) + inkedRows(atFirst, 95, 150, isGreenInk), 0);
    QCOMPARE(inkedRows(atFirst, 0, 55, isGreyInk), 0);
    QVERIFY(inkedRows(atFirst, 95, 150, isGreyInk) > 5);

    // The image is grabbed immediately, so setValue has to bring the item to the centre without a
    // gradual turn. 15 has neighbours on both sides, so grey must show above and below.
    m_wheel->setValue(15);
    const QImage inMiddle = m_wheel->grab().toImage();
    QVERIFY(inkedRows(inMiddle, 55, 95, isGreenInk) > 10);
    QVERIFY(inkedRows(inMiddle, 0, 55, isGreyInk) > 5);
    QVERIFY(inkedRows(inMiddle, 95, 150, isGreyInk) > 5);
    // The centre item is larger than its neighbours.
    QVERIFY(inkedRows(inMiddle, 55, 95, isGreenInk) > inkedRows(inMiddle, 95, 150, isGreyInk) / 2);
}

void NumberWheelTest::accessibleValue() {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(m_wheel);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("숫자 선택"));
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 1);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 30);
    QCOMPARE(value->minimumStepSize().toInt(), 1);

    // A value set through the accessibility interface applies at once, unlike the increase and
    // decrease actions below, which are waited for.
    value->setCurrentValue(7);
    QCOMPARE(m_wheel->value(), 7);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7"));

    iface->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QTRY_COMPARE(value->currentValue().toInt(), 8);
    // Lets the wheel come to rest on 8 first, so that the decrease starts from a settled item and
    // ends on 7.
    QTRY_VERIFY(!m_wheel->isMoving());
    iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QTRY_VERIFY(!m_wheel->isMoving());
    QCOMPARE(value->currentValue().toInt(), 7);

    // A value beyond the range is limited to the last item and not rejected.
    value->setCurrentValue(99);
    QCOMPARE(value->currentValue().toInt(), 30);
}

STAMPDESK_TEST_MAIN(NumberWheelTest)
#include "tst_number_wheel.moc"
