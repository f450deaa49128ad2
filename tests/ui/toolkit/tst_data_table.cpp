#include "toolkit/data_table.h"

#include "support/test_main.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>

namespace {

const QString press = QAccessibleActionInterface::pressAction();

// Three rows of an order history: the first and the last can be cancelled, the middle one is done.
struct TableFixture {
    QStandardItemModel model{0, 4};
    DataTable table{QFont(), QFont(), 40};

    TableFixture() {
        model.setHorizontalHeaderLabels({"번호", "상태", "메모", ""});
        addRow({"A-1", "접수", "첫 주문"});
        addRow({"B-2", "완료", ""});
        addRow({"C-3", "접수", "세 번째"});
        table.setModel(&model);
        table.setAccessibleName(QStringLiteral("주문 내역"));
        table.setRowAction([this](int row) {
            return model.item(row, 1)->text() == QStringLiteral("접수") ? QStringLiteral("주문 취소")
                                                                        : QString();
        });
        table.resize(600, 300);
        table.show();
    }
    void addRow(const QStringList& cells) {
        QList<QStandardItem*> items;
        for (const QString& text : cells) {
            items << new QStandardItem(text);
        }
        items << new QStandardItem();
        model.appendRow(items);
    }
    QAccessibleInterface* accessible() { return QAccessible::queryAccessibleInterface(&table); }
    QAccessibleInterface* cell(int row, int column) {
        return accessible()->tableInterface()->cellAt(row, column);
    }
    static QStringList actionsOf(QAccessibleInterface* iface) {
        return iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
    }
};

} // namespace

class TestDataTable : public QObject {
    Q_OBJECT

private slots:
    // A table of its model: the header labels as column headers, then the cells row by row, each
    // named by its text and placed by its row and column.
    void readsAsATable() {
        TableFixture f;
        QAccessibleInterface* table = f.accessible();
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("주문 내역"));
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 3);
        QCOMPARE(cells->columnCount(), 4);
        QCOMPARE(table->childCount(), 4 + 3 * 4);
        QCOMPARE(cells->columnDescription(1), QStringLiteral("상태"));

        QAccessibleInterface* header = table->child(1);
        QCOMPARE(header->role(), QAccessible::ColumnHeader);
        QCOMPARE(header->text(QAccessible::Name), QStringLiteral("상태"));
        QCOMPARE(header->parent(), table);
        QVERIFY(!header->actionInterface());

        QAccessibleInterface* cell = cells->cellAt(2, 2);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("세 번째"));
        QCOMPARE(cell->parent(), table);
        QCOMPARE(table->child(table->indexOfChild(cell)), cell);
        QCOMPARE(table->indexOfChild(cell), 4 + 2 * 4 + 2);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QCOMPARE(place->rowIndex(), 2);
        QCOMPARE(place->columnIndex(), 2);
        QCOMPARE(place->columnHeaderCells(), QList<QAccessibleInterface*>{table->child(2)});
        QCOMPARE(place->table(), table);
        QVERIFY(!place->isSelected());
        QVERIFY(cell->rect().isValid());
        QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        // The same cell each time: a screen reader keeps its place.
        QCOMPARE(cells->cellAt(2, 2), cell);
    }

    // Each cell of a row with an action offers Press, described by what it does, and pressing it is a
    // click on the row; a row without an action offers nothing, and a press on it does nothing.
    void pressIsAClickOnTheRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("action");

        QTest::newRow("first row, first cell") << 0 << 0 << "주문 취소";
        QTest::newRow("last row, empty last cell") << 2 << 3 << "주문 취소";
        QTest::newRow("inert row") << 1 << 0 << "";
    }
    void pressIsAClickOnTheRow() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, action);
        TableFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.table));
        QSignalSpy activated(&f.table, &DataTable::rowActivated);
        QAccessibleInterface* cell = f.cell(row, column);
        QCOMPARE(TableFixture::actionsOf(cell), action.isEmpty() ? QStringList() : QStringList{press});
        QCOMPARE(cell->text(QAccessible::Description), action);

        cell->actionInterface()->doAction(press);
        if (action.isEmpty()) {
            QTest::qWait(50);
            QCOMPARE(activated.count(), 0);
            return;
        }
        QCOMPARE(cell->actionInterface()->localizedActionDescription(press), action);
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), row);
        // The same as a click on that cell.
        QTest::mouseClick(f.table.viewport(), Qt::LeftButton, {},
                          f.table.visualRect(f.model.index(row, column)).center());
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toInt(), row);
    }

    void disabledTableOffersNoPress() {
        TableFixture f;
        QSignalSpy activated(&f.table, &DataTable::rowActivated);
        f.table.setEnabled(false);
        QAccessibleInterface* cell = f.cell(0, 0);
        QVERIFY(TableFixture::actionsOf(cell).isEmpty());
        QVERIFY(cell->state().disabled);
        cell->actionInterface()->doAction(press);
        QTest::qWait(50);
        QCOMPARE(activated.count(), 0);
    }

    // Cells follow the model: after new rows the same place reads the new text, and a press whose row
    // went before it ran activates nothing (least of all the row that took its place).
    void cellsFollowTheRows() {
        TableFixture f;
        QCOMPARE(f.cell(0, 0)->text(QAccessible::Name), QStringLiteral("A-1"));
        QCOMPARE(f.cell(2, 0)->text(QAccessible::Name), QStringLiteral("C-3"));
        f.model.removeRow(0);
        QCOMPARE(f.accessible()->tableInterface()->rowCount(), 2);
        QCOMPARE(f.cell(0, 0)->text(QAccessible::Name), QStringLiteral("B-2"));
        QVERIFY(!f.cell(2, 0));

        QSignalSpy activated(&f.table, &DataTable::rowActivated);
        f.cell(1, 0)->actionInterface()->doAction(press);
        f.model.removeRow(1);
        QTest::qWait(50);
        QCOMPARE(activated.count(), 0);

        // Another model numbers its cells otherwise: the cell read in row 0 of four columns would
        // otherwise answer for row 1 of two.
        QCOMPARE(f.cell(0, 0)->text(QAccessible::Name), QStringLiteral("B-2"));
        QStandardItemModel other(4, 2);
        other.setItem(1, 0, new QStandardItem(QStringLiteral("Z-9")));
        f.table.setModel(&other);
        QCOMPARE(f.accessible()->tableInterface()->columnCount(), 2);
        QCOMPARE(f.cell(1, 0)->text(QAccessible::Name), QStringLiteral("Z-9"));
        QCOMPARE(f.cell(1, 0)->tableCellInterface()->rowIndex(), 1);
    }

    // A keyboard user's current cell is the focused one.
    void currentCellHasTheFocus() {
        TableFixture f;
        f.table.activateWindow();
        f.table.setFocus();
        QTRY_VERIFY(f.table.hasFocus());
        f.table.setCurrentIndex(f.model.index(1, 2));
        QAccessibleInterface* cell = f.cell(1, 2);
        QCOMPARE(f.accessible()->focusChild(), cell);
        QVERIFY(cell->state().focused);
        QVERIFY(!f.cell(0, 0)->state().focused);
    }

    // The columns keep to the width: the free-text column shares what the others leave, down to its
    // narrowest, and the columns are measured once (the first rows only) however often the width
    // changes.
    void columnsKeepToTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fits");
        QTest::newRow("wide") << 900 << true;
        QTest::newRow("narrower than the memo wants") << 330 << true;
        QTest::newRow("too narrow even for the narrowest memo") << 200 << false;
    }
    void columnsKeepToTheWidth() {
        QFETCH(int, width);
        QFETCH(bool, fits);
        TableFixture f;
        f.model.item(0, 2)->setText(QString(30, QChar(u'메')));
        f.model.item(2, 0)->setText(QString(30, QChar(u'긴')));
        f.table.fitColumns(2, 400, {2});
        QVERIFY(QTest::qWaitForWindowExposed(&f.table));
        const int measuredNumber = f.table.columnWidth(0);
        // Row 2 was not measured.
        QVERIFY(measuredNumber < QFontMetrics(f.table.font()).horizontalAdvance(f.model.item(2, 0)->text()));

        f.table.resize(width, 300);
        QTRY_COMPARE(f.table.viewport()->width(), width);
        QCOMPARE(f.table.columnWidth(0), measuredNumber);
        QVERIFY(f.table.columnWidth(2) >= DataTable::narrowestFreeText);
        QTRY_COMPARE(f.table.horizontalScrollBar()->maximum() == 0, fits);
        if (fits) {
            const int last = f.table.columnWidth(3);
            QCOMPARE(f.table.columnWidth(0) + f.table.columnWidth(1) + f.table.columnWidth(2) + last, width);
            QCOMPARE(last, f.table.horizontalHeader()->minimumSectionSize());
        }
    }
};

STAMPDESK_TEST_MAIN(TestDataTable)
#include "tst_data_table.moc"
