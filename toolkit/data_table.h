#pragma once

#include <QFont>
#include <QTableView>

#include <functional>

// A read-only data table in the style of a Material data table: a header of labels over rows of one
// fixed height, each with a thin divider below it, the hovered row lightly shaded. Nothing is ever
// selected, sorted or edited, and nothing is measured per row, so thousands of rows cost no more
// than the ones in view. A click anywhere on a row, or Return on the current row, activates it.
class DataTable : public QTableView {
    Q_OBJECT

public:
    DataTable(const QFont& headerFont, const QFont& cellFont, int rowHeight, QWidget* parent = nullptr);

    // Rows the pointer shows a hand over; none by default.
    void setRowActionable(std::function<bool(int row)> isActionable);
    int hoveredRow() const { return m_hoveredRow; }

    // Each column but the last as wide as its header and its first `sampledRows` cells need, plus
    // padding, up to `widest`; the last column takes the rest of the width.
    void fitColumns(int sampledRows, int widest);

    static constexpr int cellPadding = 12;

signals:
    void rowActivated(int row);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setHoveredRow(int row);

    QFont m_headerFont;
    std::function<bool(int)> m_isActionable;
    int m_hoveredRow = -1;
};
