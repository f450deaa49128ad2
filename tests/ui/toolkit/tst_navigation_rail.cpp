/*
 * Drives a navigation rail of three destinations by mouse, keyboard and code, and checks the
 * selection, the signal, the accessibility data and the drawn colours. Qt Test calls init() before
 * and cleanup() after every test function and data row, so each starts on a new rail with index 0
 * selected. Choosing a destination by click or key emits destinationSelected, whereas
 * setSelectedIndex changes the selection silently. The colour test compares grabbed pixels, so it
 * depends on the rail's size and on the mouse being elsewhere.
 */
#include "toolkit/navigation_rail.h"
#include "toolkit/navigation_rail_destination.h"
#include "toolkit/theme.h"

#include "support/image_pixels.h"
#include "support/test_main.h"

#include <QAccessible>
#include <QObject>
#include <QSignalSpy>

namespace {

// Allows a difference of 2 in each colour channel, enough for rounding when a translucent colour
// is blended. Alpha is not compared.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

class NavigationRailTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstDestinationStartsSelected();
    void clickEmitsIndexAndSelects_data();
    void clickEmitsIndexAndSelects();
    void setSelectedIndexDoesNotEmit();
    void destinationsAreNamedAndAccessible();
    void keyboardChoosesAndMovesFocus();
    void selectedDestinationIsDrawnInBrandColour();

private:
    // Finds the destination by its object name, which carries the index, and returns null if there
    // is none. destinationsAreNamedAndAccessible checks that this is the same object as the rail's
    // own destination(index).
    NavigationRailDestination* destination(int index) const {
        return m_rail->findChild<NavigationRailDestination*>(QStringLiteral("navDestination%1").arg(index));
    }

    // Has no parent, so cleanup() has to delete it.
    NavigationRail* m_rail = nullptr;
};

void NavigationRailTest::init() {
    m_rail = new NavigationRail;
    // addDestination returns the index of the new destination, counted from 0 in the order of the
    // calls.
    QCOMPARE(m_rail->addDestination(QStringLiteral("홈"), "home_outlined", "home"), 0);
    QCOMPARE(m_rail->addDestination(QStringLiteral("회원검색"), "search", "search"), 1);
    QCOMPARE(m_rail->addDestination(QStringLiteral("회원등록"), "person_add_outlined", "person_add"), 2);
    m_rail->resize(80, 400);
    m_rail->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_rail));
}

void NavigationRailTest::cleanup() {
    delete m_rail;
    m_rail = nullptr;
}

void NavigationRailTest::firstDestinationStartsSelected() {
    QCOMPARE(m_rail->count(), 3);
    QCOMPARE(m_rail->selectedIndex(), 0);
    QVERIFY(destination(0)->isSelected());
    QVERIFY(!destination(1)->isSelected());
    QVERIFY(!destination(2)->isSelected());
    QCOMPARE(m_rail->width(), 80);
}

void NavigationRailTest::clickEmitsIndexAndSelects_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("other destination") << 2;
    // A click on the destination already selected must emit as well, so a listener hears of it
    // although the index stays the same.
    QTest::newRow("already selected") << 0;
}

void NavigationRailTest::clickEmitsIndexAndSelects() {
    QFETCH(int, index);
    QSignalSpy selected(m_rail, &NavigationRail::destinationSelected);
    QTest::mouseClick(destination(index), Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), index);
    QCOMPARE(m_rail->selectedIndex(), index);
    // Goes through all destinations to show that the previous one lost its selection and exactly
    // one is left.
    for (int i = 0; i < m_rail->count(); ++i)
        QCOMPARE(destination(i)->isSelected(), i == index);
}

void NavigationRailTest::setSelectedIndexDoesNotEmit() {
    QSignalSpy selected(m_rail, &NavigationRail::destinationSelected);
    m_rail->setSelectedIndex(1);
    QCOMPARE(m_rail->selectedIndex(), 1);
    QVERIFY(destination(1)->isSelected());
    QVERIFY(!destination(0)->isSelected());
    // Valid indexes are 0 to 2, so 7 is ignored: the selection stays at 1 and is neither cleared
    // nor moved to the last one.
    m_rail->setSelectedIndex(7);
    QCOMPARE(m_rail->selectedIndex(), 1);
    QCOMPARE(selected.count(), 0);
}

void NavigationRailTest::destinationsAreNamedAndAccessible() {
    const QStringList labels{QStringLiteral("홈"), QStringLiteral("회원검색"), QStringLiteral("회원등록")};
    for (int i = 0; i < labels.size(); ++i) {
        NavigationRailDestination* item = destination(i);
        QVERIFY(item);
        QCOMPARE(item, m_rail->destination(i));
        QCOMPARE(item->label(), labels[i]);
        // A bit test, because policies such as Qt::StrongFocus include Tab focus along with
        // others.
        QVERIFY(item->focusPolicy() & Qt::TabFocus);
        // Qt keeps the interface in its own cache, so the test must not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::PageTab);
        QCOMPARE(accessible->text(QAccessible::Name), labels[i]);
        QCOMPARE(accessible->state().selected, i == 0);
    }
}

void NavigationRailTest::keyboardChoosesAndMovesFocus() {
    QSignalSpy selected(m_rail, &NavigationRail::destinationSelected);
    m_rail->activateWindow();
    // hasFocus() is true only in the active window, so the focus checks below would fail without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_rail));
    destination(2)->setFocus();
    QTest::keyClick(destination(2), Qt::Key_Return);
    QTRY_COMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).toInt(), 2);
    QCOMPARE(m_rail->selectedIndex(), 2);

    // The arrow moves the focus but does not choose. The count is 2 only after the Space below, so
    // Up emitted nothing.
    QTest::keyClick(destination(2), Qt::Key_Up);
    QVERIFY(destination(1)->hasFocus());
    QTest::keyClick(destination(1), Qt::Key_Space);
    QTRY_COMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).toInt(), 1);
    QCOMPARE(m_rail->selectedIndex(), 1);

    QTest::keyClick(destination(1), Qt::Key_Down);
    QVERIFY(destination(2)->hasFocus());
    // Index 2 is the last, and the focus stays there instead of wrapping to the first.
    QTest::keyClick(destination(2), Qt::Key_Down);
    QVERIFY(destination(2)->hasFocus());
}

void NavigationRailTest::selectedDestinationIsDrawnInBrandColour() {
    // Grabbed through the rail, which paints the white background beneath the destinations, with
    // the mouse moved in and out again so that no destination still counts as hovered.
    QTest::mouseMove(destination(0));
    QTest::mouseMove(m_rail, QPoint(40, 390));
    QVERIFY(!destination(0)->underMouse());
    // Grabbing the rail by the destination's geometry gives an image whose coordinates start at
    // that destination's top left corner.
    const QImage selected = m_rail->grab(destination(0)->geometry()).toImage();
    const QImage unselected = m_rail->grab(destination(1)->geometry()).toImage();
    QVERIFY(pixelsOf(selected, Theme::brandColor) > 10);
    // The two colours exclude each other: no grey may be left in the selected destination, and no
    // brand colour may appear in the other.
    QCOMPARE(pixelsOf(selected, Greys::shade600), 0);
    QVERIFY(pixelsOf(unselected, Greys::shade600) > 10);
    QCOMPARE(pixelsOf(unselected, Theme::brandColor), 0);

    // Inside the indicator pill, left of the icon: the brand colour at 10 % over white.
    const QPoint inPill(destination(0)->width() / 2 - 20, 8 + 16);
    // Blends one channel over white at 10 %. For 0x04, which is 4, that is 255 - 25.1, rounded to
    // 230; the other two give 236 and 243.
    const auto blend = [](int c) { return qRound(255 + (c - 255) * 0.10); };
    const QRgb pill = qRgb(blend(0x04), blend(0x3F), blend(0x87));
    QVERIFY2(near(selected.pixel(inPill), pill), qPrintable(QColor(selected.pixel(inPill)).name()));
    // The same spot in the other destination is plain white, so the pill is drawn for the selected
    // one alone.
    QVERIFY(near(unselected.pixel(inPill), 0xFFFFFFFF));
    QVERIFY(near(m_rail->grab().toImage().pixel(40, 390), 0xFFFFFFFF));
}

STAMPDESK_TEST_MAIN(NavigationRailTest)
#include "tst_navigation_rail.moc"
