#pragma once

class QTabBar;

// The accessible interface of a QTabBar that says which tab is the selected one. Qt 6.4 marks the
// current tab only as focused (even while the focus is elsewhere) and never as selected, so a screen
// reader cannot tell which tab shows. Here each tab is a selectable page tab named by its text, the
// current one selected, focused only while the bar has the focus, and its Press action does what a
// click does: it makes the tab current. Screen readers hear of a change of tab as a change of the
// selected state.
//
// Call once, right after making the bar, before anything asks for its interface (Qt keeps the first
// interface it makes for an object):
//
//     AccessibleTabBar::describe(tabWidget->tabBar());
namespace AccessibleTabBar {
void describe(QTabBar* bar);
}
