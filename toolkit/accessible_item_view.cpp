/*
 * Presents the cells of an item view, which are not widgets, to assistive technology as children
 * of a table or list. describe() sets a factory that builds an ItemViewAccessible for the view; it
 * numbers shown header labels first, then cells row by row, and creates a HeaderCell or ViewCell
 * when one is asked for. These parts hold only their position and read text and geometry through
 * the table. A change of rows, columns or model makes positions stale, so the table drops its
 * parts and makes new ones on demand.
 */
#include "toolkit/accessible_item_view.h"

#include "toolkit/accessible_control.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

// The header whose labels the view shows above its cells, if any.
QHeaderView* shownHeader(const QAbstractItemView* view) {
    // isHidden() is true only for a header hidden explicitly, not for one whose window is not
    // shown yet, so child numbers do not shift when the window appears.
    const auto* table = qobject_cast<const QTableView*>(view);
    return table && !table->horizontalHeader()->isHidden() ? table->horizontalHeader() : nullptr;
}

// A list counts as one column whatever its model has. Without a model it still says 1, but
// rowsOf() is then 0, so there are no cells.
int columnsOf(const QAbstractItemView* view) {
    if (qobject_cast<const QListView*>(view)) {
        return 1;
    }
    return view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
}

int rowsOf(const QAbstractItemView* view) {
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

int headerCountOf(const QAbstractItemView* view) {
    return shownHeader(view) ? columnsOf(view) : 0;
}

// The model column behind a column of the accessible table: a list shows only its model column.
int modelColumnOf(const QAbstractItemView* view, int column) {
    const auto* list = qobject_cast<const QListView*>(view);
    return list ? list->modelColumn() : column;
}

// Header labels take the first numbers. In a table with a shown header and 3 columns, the labels
// are 0 to 2 and the cell at row 2, column 1 is 3 + 2 * 3 + 1 = 10. ItemViewAccessible::child()
// does the reverse, so the two must change together.
int childIndexOf(const QAbstractItemView* view, int row, int column) {
    return headerCountOf(view) + row * columnsOf(view) + column;
}

// An invalid rectangle, as for an item that is not laid out, stays empty instead of being mapped
// to a place on the screen.
QRect toGlobal(const QWidget* widget, const QRect& rect) {
    return rect.isValid() ? QRect(widget->mapToGlobal(rect.topLeft()), rect.size()) : QRect();
}

class ItemViewAccessible;

// What header labels and cells share: a place in the view's table, no children, no object of its own.
class ItemViewPart : public QAccessibleInterface {
public:
    ItemViewPart(ItemViewAccessible* table, int column)
        : m_table(table)
        , m_column(column) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    int column() const { return m_column; }

protected:
    // Not owned. The table deletes its parts in clearParts(), also from its destructor, so it
    // outlives them.
    ItemViewAccessible* m_table;
    int m_column;
};

class HeaderCell : public ItemViewPart {
public:
    using ItemViewPart::ItemViewPart;

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override;
};

// One cell, known by row and column alone. It keeps no model index, so it would speak for another
// item once rows move; the table therefore drops cells on such changes.
class ViewCell : public ItemViewPart,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface {
public:
    ViewCell(ItemViewAccessible* table, int row, int column)
        : ItemViewPart(table, column)
        , m_row(row) {}

    bool isValid() const override;
    QString text(QAccessible::Text type) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    QString localizedActionDescription(const QString& actionName) const override;

    int row() const { return m_row; }

private:
    int m_row;
};

class ItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ItemViewAccessible(QAbstractItemView* view, QAccessible::Role role, AccessibleItemView::Rows rows)
        : QAccessibleWidget(view, role)
        , m_rows(std::move(rows)) {}

    // The parts live in Qt's accessibility cache and point back at this table, so they have to go
    // before it does.
    ~ItemViewAccessible() override { clearParts(); }

    QAbstractItemView* view() const { return qobject_cast<QAbstractItemView*>(object()); }

    // The base check comes first because view() is null once the widget is gone.
    bool isValid() const override { return QAccessibleWidget::isValid() && view()->model(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            // The table interface is a second base at its own address, and the caller gets a bare
            // void pointer, so the cast has to pick that base explicitly.
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override {
        const QAbstractItemView* v = view();
        return headerCountOf(v) + rowsOf(v) * columnsOf(v);
    }

    QAccessibleInterface* child(int index) const override {
        // This also rules out a missing model and a column count of 0, either of which makes
        // childCount() 0, so follow() gets a model and the division below has a divisor.
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Has to run before the lookup: after a change of model it empties m_parts, which would
        // otherwise hand out a cell of the former model.
        follow();
        const auto known = m_parts.constFind(index);
        if (known != m_parts.constEnd()) {
            return QAccessible::accessibleInterface(*known);
        }
        auto* self = const_cast<ItemViewAccessible*>(this);
        const int headers = headerCountOf(view());
        const int columns = columnsOf(view());
        // Undoes childIndexOf(): with 3 headers and 3 columns, index 10 gives row (10 - 3) / 3 = 2
        // and column (10 - 3) % 3 = 1.
        QAccessibleInterface* part =
            index < headers ? static_cast<QAccessibleInterface*>(new HeaderCell(self, index))
                            : new ViewCell(self, (index - headers) / columns, (index - headers) % columns);
        // Registering hands the part to Qt's cache; only its id is kept here, for later lookups
        // and for clearParts().
        m_parts.insert(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // The parent test keeps a cell of another table from being given a number in this one.
        if (const auto* cell = dynamic_cast<const ViewCell*>(child); cell && cell->parent() == this) {
            return childIndexOf(view(), cell->row(), cell->column());
        }
        if (const auto* header = dynamic_cast<const HeaderCell*>(child); header && header->parent() == this) {
            // Labels come first, so a label's column is its child number.
            return header->column();
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QAbstractItemView* v = view();
        // The header is tried first because it lies outside the viewport, which is all that the
        // cell lookup below covers.
        if (QHeaderView* header = shownHeader(v)) {
            const QPoint onHeader = header->mapFromGlobal(QPoint(x, y));
            if (header->rect().contains(onHeader)) {
                const int column = header->logicalIndexAt(onHeader);
                // logicalIndexAt() gives -1 beyond the last section. Otherwise the logical column
                // is the child number, even when the user has moved sections.
                return column >= 0 ? child(column) : nullptr;
            }
        }
        const QPoint onViewport = v->viewport()->mapFromGlobal(QPoint(x, y));
        // Points outside the viewport, such as those on a scroll bar, are kept from indexAt(),
        // which works in viewport coordinates.
        const QModelIndex index =
            v->viewport()->rect().contains(onViewport) ? v->indexAt(onViewport) : QModelIndex();
        return index.isValid() ? cellFor(index) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QAbstractItemView* v = view();
        // Keyboard focus stays on the view widget while the current index moves, so the current
        // cell is reported as the focused child.
        if (v->hasFocus() && v->currentIndex().isValid()) {
            return cellFor(v->currentIndex());
        }
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The column needs its own check: with 3 headers and 3 columns, row 0, column 3 would give
        // child 6, which is the first cell of row 1.
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
            return nullptr;
        }
        return child(childIndexOf(view(), row, column));
    }
    // Selection is not exposed: the queries report none and the calls to change it are refused.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override {
        const QAbstractItemView* v = view();
        return v->model()->headerData(modelColumnOf(v, column), Qt::Horizontal).toString();
    }
    // Rows have no header of their own.
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return columnsOf(view()); }
    int rowCount() const override { return rowsOf(view()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // Changed data leaves every position as it was, and cells read their text from the model
        // on each request, so they can stay.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
            clearParts();
        }
    }

    // What the cells ask of their table.

    QModelIndex modelIndex(int row, int column) const {
        const QAbstractItemView* v = view();
        // Takes a column of the accessible table, not of the model: in a list whose modelColumn()
        // is 2, row 4, column 0 becomes model index (4, 2). The root index counts, as the view may
        // show only a branch of the model.
        return v->model()->index(row, modelColumnOf(v, column), v->rootIndex());
    }

    // The way back from modelIndex(). A list's index carries its model column, which could fail
    // the bounds check in cellAt() against a single column, so it is replaced by 0.
    QAccessibleInterface* cellFor(const QModelIndex& index) const {
        const bool isList = qobject_cast<const QListView*>(view()) != nullptr;
        return cellAt(index.row(), isList ? 0 : index.column());
    }

    QAccessibleInterface* headerCell(int column) const {
        // With no header shown, child(column) would be a body cell instead of a label, so the
        // count has to be checked first.
        return column < headerCountOf(view()) ? child(column) : nullptr;
    }

    // The label of what pressing the row does, or empty when there is no callback or the view is
    // disabled. Cells take an empty label to mean that the row has no action.
    QString rowAction(int row) const {
        return m_rows.action && view()->isEnabled() ? m_rows.action(row) : QString();
    }

    QAccessible::Role cellRole() const {
        return role() == QAccessible::List ? QAccessible::ListItem : QAccessible::Cell;
    }

    // Runs the row's click from the event loop: what it starts may replace the rows, and with them
    // the cell whose action is still being answered.
    void activateLater(int row) const {
        QAbstractItemView* v = view();
        // Persistent, so that it follows its item if rows are inserted or moved before the timer
        // fires, and turns invalid if the item is removed.
        const QPersistentModelIndex index(modelIndex(row, 0));
        // The view is the timer's context, so the call is dropped if the view is destroyed first.
        // The callback is copied because this interface may be gone by then, and the enabled state
        // is tested again because it may have changed meanwhile.
        QTimer::singleShot(0, v, [v, index, activate = m_rows.activate] {
            if (index.isValid() && v->isEnabled()) {
                activate(index.row());
            }
        });
    }

private:
    // Cells are numbered by their place, so every change of rows or columns (or of the model) drops
    // them. Qt tells the interface of such changes only while a screen reader listens; the model
    // always does.
    void follow() const {
        QAbstractItemModel* model = view()->model();
        // m_model turns null when its model is destroyed, so a new model at the same address is
        // still taken for a new one.
        if (model == m_model) {
            return;
        }
        clearParts();
        // Replacing the watcher destroys the former one, and with it the connections to the former
        // model, whose signals would otherwise go on clearing the parts.
        m_watcher = std::make_unique<QObject>();
        m_model = model;
        const auto drop = [this] { clearParts(); };
        QObject::connect(model, &QAbstractItemModel::modelReset, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, m_watcher.get(), drop);
        QObject::connect(model, &QAbstractItemModel::columnsMoved, m_watcher.get(), drop);
    }

    void clearParts() const {
        // The hash is emptied before the first delete, so a call that comes back into the table
        // meanwhile finds no ids of deleted parts.
        const QHash<int, QAccessible::Id> parts = std::exchange(m_parts, {});
        for (const QAccessible::Id id : parts) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    AccessibleItemView::Rows m_rows;
    // Child number to id in Qt's cache, filled as children are asked for; mutable because child()
    // is const.
    mutable QHash<int, QAccessible::Id> m_parts;
    mutable QPointer<QAbstractItemModel> m_model;
    // Context object of the model connections. Declared last, it is destroyed first, so no signal
    // can reach clearParts() while the other members go.
    mutable std::unique_ptr<QObject> m_watcher;
};

QWindow* ItemViewPart::window() const {
    return m_table->window();
}

QAccessibleInterface* ItemViewPart::parent() const {
    return m_table;
}

bool HeaderCell::isValid() const {
    // A label goes stale when its column disappears and also when the header is hidden, since
    // child numbers then start with the cells.
    return m_table->isValid() && m_column < m_table->columnCount() && shownHeader(m_table->view());
}

QString HeaderCell::text(QAccessible::Text type) const {
    return type == QAccessible::Name ? m_table->columnDescription(m_column) : QString();
}

QRect HeaderCell::rect() const {
    QHeaderView* header = shownHeader(m_table->view());
    if (!header) {
        return {};
    }
    // The section position takes scrolling and moved columns into account and is relative to the
    // header, so the header does the mapping to the screen.
    return toGlobal(header, QRect(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                                  header->height()));
}

QAccessible::State HeaderCell::state() const {
    QAccessible::State state;
    state.readOnly = true;
    QHeaderView* header = shownHeader(m_table->view());
    // Unlike shownHeader(), isVisible() is also false while a parent or the window is hidden.
    state.invisible = !header || !header->isVisible();
    return state;
}

bool ViewCell::isValid() const {
    return m_table->isValid() && m_row < m_table->rowCount() && m_column < m_table->columnCount();
}

QString ViewCell::text(QAccessible::Text type) const {
    if (!isValid()) {
        return {};
    }
    switch (type) {
    case QAccessible::Name: {
        const QModelIndex index = m_table->modelIndex(m_row, m_column);
        // A model can give a spoken text apart from the one it paints; the displayed text serves
        // only when that is empty.
        const QString spoken = index.data(Qt::AccessibleTextRole).toString();
        return spoken.isEmpty() ? index.data(Qt::DisplayRole).toString() : spoken;
    }
    case QAccessible::Description:
        // What pressing the row does, so that the row is heard as one that can be opened.
        return m_table->rowAction(m_row);
    default:
        return {};
    }
}

QRect ViewCell::rect() const {
    if (!isValid()) {
        return {};
    }
    const QAbstractItemView* view = m_table->view();
    // visualRect() is in viewport coordinates, so the viewport does the mapping; the view's own
    // origin differs by its frame and header.
    return toGlobal(view->viewport(), view->visualRect(m_table->modelIndex(m_row, m_column)));
}

QAccessible::Role ViewCell::role() const {
    return m_table->cellRole();
}

QAccessible::State ViewCell::state() const {
    QAccessible::State state;
    state.readOnly = true;
    const QAbstractItemView* view = m_table->view();
    // A stale cell reports itself as invisible and stops before a model index is made from its
    // position.
    if (!isValid()) {
        state.invisible = true;
        return state;
    }
    const QModelIndex index = m_table->modelIndex(m_row, m_column);
    state.invisible = !view->isVisible();
    // A cell scrolled out of the viewport is offscreen but not invisible, so clients can still
    // tell that it exists.
    state.offscreen = !view->viewport()->rect().intersects(view->visualRect(index));
    state.disabled = !view->isEnabled();
    state.focusable = view->focusPolicy() != Qt::NoFocus;
    state.focused = view->hasFocus() && view->currentIndex() == index;
    return state;
}

void* ViewCell::interface_cast(QAccessible::InterfaceType type) {
    // Each interface is a base of its own at a different address, so each needs its own cast
    // before it becomes a void pointer.
    switch (type) {
    case QAccessible::TableCellInterface:
        return static_cast<QAccessibleTableCellInterface*>(this);
    case QAccessible::ActionInterface:
        return static_cast<QAccessibleActionInterface*>(this);
    default:
        return nullptr;
    }
}

QList<QAccessibleInterface*> ViewCell::columnHeaderCells() const {
    QAccessibleInterface* header = m_table->headerCell(m_column);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* ViewCell::table() const {
    return m_table;
}

QStringList ViewCell::actionNames() const {
    // A row without a label offers no action. As rowAction() is empty for a disabled view, the
    // action disappears then too.
    if (!isValid() || m_table->rowAction(m_row).isEmpty()) {
        return {};
    }
    return {pressAction()};
}

void ViewCell::doAction(const QString& actionName) {
    // Going through actionNames() repeats its checks at the moment of the call, so a press on a
    // stale cell, a row without an action or a disabled view does nothing.
    if (actionName == pressAction() && actionNames().contains(actionName)) {
        m_table->activateLater(m_row);
    }
}

QString ViewCell::localizedActionDescription(const QString& actionName) const {
    // The description is the row's own label, so a client can tell what pressing this row does
    // instead of hearing a general text for press.
    if (actionName == pressAction() && isValid()) {
        return m_table->rowAction(m_row);
    }
    return QAccessibleActionInterface::localizedActionDescription(actionName);
}

} // namespace

void AccessibleItemView::describe(QAbstractItemView* view, QAccessible::Role role, Rows rows) {
    AccessibleControl::setFactory(
        view, [role, rows = std::move(rows)](QWidget* widget) -> QAccessibleInterface* {
            // Closing a window while it is destroyed asks for an interface of what is by then only a
            // QWidget; Qt's own factory declines that too.
            auto* itemView = qobject_cast<QAbstractItemView*>(widget);
            return itemView ? new ItemViewAccessible(itemView, role, rows) : nullptr;
        });
}

void AccessibleItemView::notifyCurrentChanged(QAbstractItemView* view, const QModelIndex& current) {
    // A current item that changes while the view lacks focus is no move of the keyboard focus, so
    // announcing it would draw a screen reader away from the focused widget.
    if (!QAccessible::isActive() || !current.isValid() || !view->hasFocus()) {
        return;
    }
    const bool isList = qobject_cast<const QListView*>(view) != nullptr;
    QAccessibleEvent event(view, QAccessible::Focus);
    // The event names the cell by child number, so it has to count headers as child() does: with a
    // header over 3 columns, the first cell is child 3. For a list the column is 0, as in
    // cellFor().
    event.setChild(childIndexOf(view, current.row(), isList ? 0 : current.column()));
    QAccessible::updateAccessibility(&event);
}
