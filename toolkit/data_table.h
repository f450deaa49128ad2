#pragma once

#include <QFont>
#include <QList>
#include <QTableView>

#include <functional>
#include <vector>

// A read-only data table in the style of a Material data table: a header of labels over rows of one
// fixed height, each with a thin divider below it, the hovered row lightly shaded. Nothing is ever
// selected, sorted or edited, and nothing is measured per row, so thousands of rows cost no more
// than the ones in view. A click anywhere on a row, or Return on the current row, activates it; so
// does the press action a screen reader finds on each cell of a row that has an action (the table
// and its cells are described by AccessibleItemView).
class DataTable : public QTableView {
    Q_OBJECT

public:
    DataTable(const QFont& headerFont, const QFont& cellFont, int rowHeight, QWidget* parent = nullptr);

    // What activating a row does, in words, for screen readers ("쿠폰 사용"); empty for a row that
    // nothing happens to. Rows with an action show a hand under the pointer and offer a press action
    // to screen readers; none has one by default.
    void setRowAction(std::function<QString(int row)> action);
    QString rowAction(int row) const;
    int hoveredRow() const { return m_hoveredRow; }

    // Measures each column but the last once, over its header and its first `sampledRows` cells (a
    // long history is never measured whole): the widest text plus padding, at most `widest`. The
    // columns then keep to the table's width whenever it changes, without measuring again: the
    // `freeText` columns share what the others leave (never less than `narrowestFreeText` each, and
    // the narrower ones giving way last), and the last column only keeps its minimum. With no
    // `freeText` columns, every column keeps its measured width and the last one takes the rest.
    void fitColumns(int sampledRows, int widest, QList<int> freeText = {});

    static constexpr int cellPadding = 12;
    static constexpr int narrowestFreeText = 96;

signals:
    void rowActivated(int row);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void setHoveredRow(int row);
    void layOutColumns();

    QFont m_headerFont;
    std::function<QString(int)> m_rowAction;
    int m_hoveredRow = -1;
    // Measured widths of every column but the last, and the columns that give way.
    std::vector<int> m_measuredWidths;
    QList<int> m_freeText;
};
