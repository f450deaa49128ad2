#include "toolkit/accessible_tab_bar.h"

#include "support/test_main.h"

#include <QAccessible>
#include <QLineEdit>
#include <QObject>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// A tab bar as a screen reader finds it: page tabs named by their text, the current one selected,
// a press on a tab doing what a click does. (That a change of tab is announced needs a bridge that
// is on: scripts/atspi-check desk hears it on the accessibility bus.)

namespace {

const QString press = QAccessibleActionInterface::pressAction();

struct Tabs {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QTabWidget* tabs = new QTabWidget(&window);

    Tabs() {
        AccessibleTabBar::describe(tabs->tabBar());
        for (const QString& label :
             {QStringLiteral("스탬프"), QStringLiteral("쿠폰"), QStringLiteral("&기록")})
            tabs->addTab(new QWidget(tabs), label);
        tabs->setTabEnabled(2, false);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(tabs);
        window.resize(480, 320);
        window.show();
    }

    QAccessibleInterface* bar() const { return QAccessible::queryAccessibleInterface(tabs->tabBar()); }
    QAccessibleInterface* tab(int index) const { return bar()->child(index); }
};

} // namespace

class AccessibleTabBarTest : public QObject {
    Q_OBJECT

private slots:
    void tabsAreSelectablePageTabs() {
        Tabs tabs;
        QVERIFY(QTest::qWaitForWindowExposed(&tabs.window));
        tabs.tabs->setCurrentIndex(1);
        tabs.field->setFocus();
        QTRY_VERIFY(tabs.field->hasFocus());

        QAccessibleInterface* bar = tabs.bar();
        QCOMPARE(bar->role(), QAccessible::PageTabList);
        QCOMPARE(bar->childCount(), 3);
        const QStringList names{QStringLiteral("스탬프"), QStringLiteral("쿠폰"), QStringLiteral("기록")};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* tab = tabs.tab(i);
            QVERIFY(tab);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), names[i]);
            QCOMPARE(tab->parent(), bar);
            QCOMPARE(bar->indexOfChild(tab), i);
            QCOMPARE(tab->state().selectable, true);
            QCOMPARE(tab->state().selected, i == 1);
            QCOMPARE(tab->state().disabled, i == 2);
            // The focus is in the field: no tab claims it.
            QVERIFY(!tab->state().focused);
            QCOMPARE(tab->rect(),
                     QRect(tabs.tabs->tabBar()->mapToGlobal(tabs.tabs->tabBar()->tabRect(i).topLeft()),
                           tabs.tabs->tabBar()->tabRect(i).size()));
            QCOMPARE(bar->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
        }

        tabs.tabs->tabBar()->setFocus();
        QTRY_VERIFY(tabs.tabs->tabBar()->hasFocus());
        QVERIFY(tabs.tab(1)->state().focused);
        QVERIFY(!tabs.tab(0)->state().focused);
    }

    // The default action against a click on the same tab: both make it current, or both do nothing.
    void pressIsAClick_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("current"); // afterwards; the bar starts on the first tab

        QTest::newRow("another tab") << 1 << QStringList{press} << 1;
        QTest::newRow("the selected tab") << 0 << QStringList{press} << 0;
        QTest::newRow("a disabled tab") << 2 << QStringList() << 0;
    }

    void pressIsAClick() {
        QFETCH(int, tab);
        QFETCH(QStringList, actions);
        QFETCH(int, current);

        for (const bool throughAccessibility : {true, false}) {
            Tabs tabs;
            QVERIFY(QTest::qWaitForWindowExposed(&tabs.window));
            QTabBar* bar = tabs.tabs->tabBar();
            QSignalSpy changed(bar, &QTabBar::currentChanged);
            if (throughAccessibility) {
                QAccessibleActionInterface* action = tabs.tab(tab)->actionInterface();
                QVERIFY(action);
                QCOMPARE(action->actionNames(), actions);
                action->doAction(press);
            } else {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
            }
            QCOMPARE(tabs.tabs->currentIndex(), current);
            QCOMPARE(changed.size(), current == 0 ? 0 : 1);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(tabs.tab(i)->state().selected, i == current);
        }
    }
};

STAMPDESK_TEST_MAIN(AccessibleTabBarTest)
#include "tst_accessible_tab_bar.moc"
