#pragma once

#include <QAccessible>
#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemView;

// The accessible interface of a read-only item view over a flat model (a table, or a list) whose
// rows react to a click. Qt describes such a view with cells whose only action is Toggle, which
// selects a cell and does nothing in a view without selection, so a screen reader's user could read
// the rows but never open one.
//
// The view is a table (QAccessibleTableInterface) of its model: a table's header labels first (as
// column headers), then every cell row by row; a list has one item per row. A cell is named by its
// text (the model's Qt::AccessibleTextRole where it gives one). Each cell of a row that a click acts
// on offers Press, which does what that click does and carries the row's action in words as its
// description; an inert row, or a disabled view, offers no action. Nothing is ever selected.
//
// A view describes itself once, in its constructor, before anything asks for its interface (Qt
// keeps the first interface it makes for an object):
//
//     AccessibleItemView::describe(this, QAccessible::Table,
//                                  {.action = [this](int row) { return rowActionText(row); },
//                                   .activate = [this](int row) { emit rowActivated(row); }});
class AccessibleItemView {
public:
    struct Rows {
        // What a click on `row` does, in words ("쿠폰 사용"); empty for a row a click leaves alone.
        std::function<QString(int row)> action;
        // Does what a click on `row` does. Runs from the event loop, after the press has returned,
        // and only while the row is still there.
        std::function<void(int row)> activate;
    };

    // `role` is QAccessible::Table (cells are Cell) or QAccessible::List (cells are ListItem).
    static void describe(QAbstractItemView* view, QAccessible::Role role, Rows rows);

    // Tells screen readers that `current` has the focus, by this interface's numbering of cells; for a
    // view whose base class would announce it by another numbering (QTableView's counts a row header
    // per row and a corner).
    static void notifyCurrentChanged(QAbstractItemView* view, const QModelIndex& current);
};
