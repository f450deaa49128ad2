/*
 * Reads widgets through Qt's accessibility interfaces and checks the role, name, state and actions
 * found there. For each test, init() builds and shows a fresh window holding a navigation rail, a
 * progress ring and a number wheel, so a selection made in one test can't leak into the next. The
 * data-driven test finds a control by object name, compares what it exposes, then runs its first
 * action and looks for the effect on the widget itself. The later tests cover tab selection on the
 * rail, a disabled destination, and plain widgets described directly through AccessibleControl.
 */
#include "toolkit/accessible_control.h"
#include "toolkit/navigation_rail.h"
#include "toolkit/navigation_rail_destination.h"
#include "toolkit/number_wheel.h"
#include "toolkit/progress_ring.h"

#include "support/test_main.h"

#include <QAccessible>
#include <QLabel>
#include <QObject>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString press = QAccessibleActionInterface::pressAction();
const QString setFocus = QAccessibleActionInterface::setFocusAction();

// A painted control that reacts to clicks by itself, as a custom widget would.
class ClickableTile : public QWidget {
public:
    explicit ClickableTile(QWidget* parent = nullptr)
        : QWidget(parent) {
        // The callback and mouseReleaseEvent() both raise the same counter, so a count of 1 after
        // a press means exactly one of the two routes ran.
        AccessibleControl::describe(this, {.role = QAccessible::Button, .activate = [this] { ++clicks; }});
        setAccessibleName(QStringLiteral("타일"));
    }
    int clicks = 0;

protected:
    void mouseReleaseEvent(QMouseEvent*) override { ++clicks; }
};

// Qt caches the interface and keeps ownership of it, so callers must not delete it.
QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// An absent action interface and one that offers nothing both give an empty list. The widget's own
// interface is not checked for null, so toolkitControls() verifies it first.
QStringList actionsOf(QWidget* widget) {
    QAccessibleActionInterface* actions = accessible(widget)->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and, for toolkitControls(), around
// each data row.
class AccessibleControlTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolkitControls_data();
    void toolkitControls();
    void railDestinationsAreSelectableTabs();
    void activateRunsForAnyWidget();
    void disabledControlOffersNoDefaultAction();
    void controlCanSpeakForItsChildren();

private:
    // Owns the rail and the ring as child widgets, so the two pointers below are valid only
    // between init() and cleanup().
    QWidget* m_window = nullptr;
    NavigationRail* m_rail = nullptr;
    ProgressRing* m_ring = nullptr;
};

void AccessibleControlTest::init() {
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_rail = new NavigationRail(m_window);
    m_rail->setAccessibleName(QStringLiteral("메뉴"));
    // The order of adding sets the index: this one is destination 0, which the tests expect to be
    // selected from the start.
    m_rail->addDestination(QStringLiteral("홈"), "home_outlined", "home");
    m_rail->addDestination(QStringLiteral("회원검색"), "search", "search");
    layout->addWidget(m_rail);
    m_ring = new ProgressRing(Qt::white, 20, m_window);
    layout->addWidget(m_ring);
    layout->addWidget(new NumberWheel(30, m_window));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void AccessibleControlTest::cleanup() {
    delete m_window;
    m_window = nullptr;
}

// Every interactive toolkit widget: the role and name a screen reader announces, the actions it
// offers (the default action first), and that the default action does what a click does.
void AccessibleControlTest::toolkitControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("actions");

    QTest::newRow("rail destination")
        << "navDestination1" << int(QAccessible::PageTab) << "회원검색" << QStringList{press, setFocus};
    QTest::newRow("selected rail destination")
        << "navDestination0" << int(QAccessible::PageTab) << "홈" << QStringList{press, setFocus};
    QTest::newRow("navigation rail") << "navigationRail" << int(QAccessible::PageTabList) << "메뉴"
                                     << QStringList{};
    QTest::newRow("progress ring") << "progressRing" << int(QAccessible::ProgressBar) << "처리 중"
                                   << QStringList{};
    // Increase stands first because toolkitControls() runs the first action in the list, and the
    // comparison is sensitive to order.
    QTest::newRow("number wheel") << "numberWheel" << int(QAccessible::SpinBox) << "숫자 선택"
                                  << QStringList{QAccessibleActionInterface::increaseAction(),
                                                 QAccessibleActionInterface::decreaseAction(), setFocus};
}

void AccessibleControlTest::toolkitControls() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QStringList, actions);

    // The lookup below goes by object name, and the ring's row uses this one.
    m_ring->setObjectName(QStringLiteral("progressRing"));
    auto* widget = m_window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QAccessibleInterface* iface = accessible(widget);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(actionsOf(widget), actions);
    if (actions.isEmpty())
        return;

    // The index is the last character of the object name: "navDestination1" gives 1. This holds
    // for single-digit indices only.
    if (qobject_cast<NavigationRailDestination*>(widget)) {
        // A press is a click: the rail hears the destination chosen, even the selected one.
        const int index = control.right(1).toInt();
        QSignalSpy chosen(m_rail, &NavigationRail::destinationSelected);
        iface->actionInterface()->doAction(actions.first());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), index);
        QCOMPARE(m_rail->selectedIndex(), index);
        QVERIFY(iface->state().selected);
    } else if (auto* wheel = qobject_cast<NumberWheel*>(widget)) {
        // Increase turns it to the next number, as the down arrow does.
        iface->actionInterface()->doAction(actions.first());
        // Polls, since the wheel may reach its new value after doAction() returns; the rail's
        // signal is expected before it returns.
        QTRY_COMPARE(wheel->value(), 2);
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), 2);
    } else {
        // A new data row with actions fails here until it gets a branch of its own.
        QFAIL("no check of this control's default action");
    }
}

void AccessibleControlTest::railDestinationsAreSelectableTabs() {
    QAccessibleInterface* list = accessible(m_rail);
    QCOMPARE(list->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* tab = list->child(i);
        QCOMPARE(tab->object(), m_rail->destination(i));
        QVERIFY(tab->state().selectable);
        QCOMPARE(tab->state().selected, i == 0);
        // A check box would be announced as "checked" and toggled off by a screen reader.
        QVERIFY(!tab->state().checkable);
        QVERIFY(!tab->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    }
    // Selection moves by mouse here, showing that the tabs' state follows the rail and not just
    // accessible presses.
    QTest::mouseClick(m_rail->destination(1), Qt::LeftButton);
    QVERIFY(!list->child(0)->state().selected);
    QVERIFY(list->child(1)->state().selected);
}

void AccessibleControlTest::activateRunsForAnyWidget() {
    ClickableTile tile;
    QAccessibleInterface* iface = accessible(&tile);
    QCOMPARE(iface->role(), QAccessible::Button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("타일"));
    // value(0) gives an empty string for an empty list, so a missing action fails the comparison
    // instead of reading out of range.
    QCOMPARE(iface->actionInterface()->actionNames().value(0), press);
    iface->actionInterface()->doAction(press);
    QCOMPARE(tile.clicks, 1);
}

void AccessibleControlTest::disabledControlOffersNoDefaultAction() {
    m_rail->destination(1)->setEnabled(false);
    QSignalSpy chosen(m_rail, &NavigationRail::destinationSelected);
    QAccessibleInterface* iface = accessible(m_rail->destination(1));
    QVERIFY(!iface->actionInterface()->actionNames().contains(press));
    // A client can request an action that isn't listed, so leaving press out of the names is not
    // enough: doAction() itself must ignore it.
    iface->actionInterface()->doAction(press);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_rail->selectedIndex(), 0);
}

void AccessibleControlTest::controlCanSpeakForItsChildren() {
    QWidget badge;
    // With no activate callback there is no press to offer, yet the action interface still exists
    // and returns an empty list, as the last check relies on.
    AccessibleControl::describe(&badge, {.role = QAccessible::StaticText, .hidesChildren = true});
    badge.setAccessibleName(QStringLiteral("강남점"));
    auto* icon = new QLabel(&badge);
    icon->setPixmap(QPixmap(8, 8));
    // This label repeats the badge's accessible name, so exposing it as a child would present the
    // same text twice.
    new QLabel(QStringLiteral("강남점"), &badge);
    QAccessibleInterface* iface = accessible(&badge);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(!iface->child(0));
    QCOMPARE(iface->indexOfChild(accessible(icon)), -1);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
}

STAMPDESK_TEST_MAIN(AccessibleControlTest)
#include "tst_accessible_control.moc"
