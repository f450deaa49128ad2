#include "toolkit/data_table.h"

#include "toolkit/accessible_item_view.h"
#include "toolkit/theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr QRgb dividerColor = Greys::shade200;
constexpr QRgb headerDividerColor = Greys::shade300;
constexpr QRgb headerTextColor = 0xFF424242;
const QColor hoverShade(0, 0, 0, 10);

void drawCellText(QPainter* painter, const QRect& rect, const QFont& font, const QFontMetrics& metrics,
                  Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const QRect area = rect.adjusted(DataTable::cellPadding, 0, -DataTable::cellPadding, 0);
    // Shaped once and drawn from that shaping: measuring and then drawing the text would shape it
    // twice, and a screen of cells would cost twice as much.
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal baseline = area.top() + (area.height() - metrics.height()) / 2.0;
    if (line.naturalTextWidth() <= area.width()) {
        const qreal x = alignment & Qt::AlignRight ? area.right() + 1 - line.naturalTextWidth() : area.left();
        layout.draw(painter, QPointF(x, baseline));
        return;
    }
    const QString shown = metrics.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(QPointF(area.left(), baseline + metrics.ascent()), shown);
}

// A rough width in half-width units, without shaping: wide (CJK) characters count double.
int estimatedWidthUnits(const QString& text) {
    int units = 0;
    for (const QChar c : text) {
        units += c.unicode() >= 0x1100 ? 2 : 1;
    }
    return units;
}

Qt::Alignment alignmentOf(const QVariant& value) {
    return value.isValid() ? value.value<Qt::Alignment>() : Qt::AlignLeft | Qt::AlignVCenter;
}

// Cells are drawn straight from the model's display text and alignment, without the style: the
// rows of a long history paint in a fraction of the time.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataTable* table)
        : QStyledItemDelegate(table)
        , m_table(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.row() == m_table->hoveredRow()) {
            painter->fillRect(option.rect, hoverShade);
        }
        painter->setPen(QColor(dividerColor));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->setPen(QColor(Theme::textColor));
        painter->setFont(option.font);
        drawCellText(painter, option.rect, option.font, option.fontMetrics,
                     alignmentOf(index.data(Qt::TextAlignmentRole)), index.data(Qt::DisplayRole).toString());
    }

private:
    DataTable* m_table;
};

// Header labels in their own (heavier) font over a divider; no buttons, no sort indicator.
class HeaderView : public QHeaderView {
public:
    HeaderView(const QFont& font, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent) {
        setFont(font);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        painter->setPen(QColor(headerDividerColor));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(QColor(headerTextColor));
        painter->setFont(font());
        const QAbstractItemModel* data = model();
        drawCellText(painter, rect, font(), fontMetrics(),
                     alignmentOf(data->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole)),
                     data->headerData(logicalIndex, Qt::Horizontal).toString());
        painter->restore();
    }
};

} // namespace

DataTable::DataTable(const QFont& headerFont, const QFont& cellFont, int rowHeight, QWidget* parent)
    : QTableView(parent)
    , m_headerFont(headerFont) {
    // Before anything asks for the table's interface: Qt's own would offer only Toggle on a cell.
    AccessibleItemView::describe(this, QAccessible::Table,
                                 {.action = [this](int row) { return rowAction(row); },
                                  .activate = [this](int row) { emit rowActivated(row); }});
    setHorizontalHeader(new HeaderView(headerFont, this));
    setItemDelegate(new CellDelegate(this));
    setFont(cellFont);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }") + Theme::thinScrollBars());
    // One fixed height for every row: nothing is measured per row.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rowHeight);
    rows->hide();
    QHeaderView* columns = horizontalHeader();
    columns->setSectionsClickable(false);
    columns->setSortIndicatorShown(false);
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->setFixedHeight(rowHeight);
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit rowActivated(index.row()); });
}

void DataTable::setRowAction(std::function<QString(int)> action) {
    m_rowAction = std::move(action);
}

QString DataTable::rowAction(int row) const {
    return m_rowAction && model() && row >= 0 && row < model()->rowCount() ? m_rowAction(row) : QString();
}

void DataTable::fitColumns(int sampledRows, int widest, QList<int> freeText) {
    const QAbstractItemModel* data = model();
    const QFontMetrics header(m_headerFont);
    const QFontMetrics cell(font());
    const int rows = std::min(data->rowCount(), sampledRows);
    m_measuredWidths.clear();
    for (int column = 0; column + 1 < data->columnCount(); ++column) {
        // Shaping text is what costs: only the cell that looks widest is measured.
        QString widestText;
        int widestUnits = -1;
        for (int row = 0; row < rows; ++row) {
            QString text = data->index(row, column).data().toString();
            const int units = estimatedWidthUnits(text);
            if (units > widestUnits) {
                widestUnits = units;
                widestText = std::move(text);
            }
        }
        const int width =
            std::max(header.horizontalAdvance(data->headerData(column, Qt::Horizontal).toString()),
                     cell.horizontalAdvance(widestText));
        m_measuredWidths.push_back(std::min(width + 2 * cellPadding + 8, widest));
    }
    m_freeText = std::move(freeText);
    layOutColumns();
}

void DataTable::layOutColumns() {
    const int count = static_cast<int>(m_measuredWidths.size());
    std::vector<int> widths = m_measuredWidths;
    std::vector<int> freeText;
    int fixedWidth = 0;
    for (int column = 0; column < count; ++column) {
        if (m_freeText.contains(column)) {
            freeText.push_back(column);
        } else {
            fixedWidth += widths[column];
        }
    }
    if (!freeText.empty()) {
        // The last column (stretched over what is left) is kept at no less than the size it was last
        // given: its minimum, so that it never pushes the others past the width.
        const int lastColumnWidth = horizontalHeader()->minimumSectionSize();
        setColumnWidth(count, lastColumnWidth);
        // What the free-text columns share: the width less the other columns and the last one.
        int left = viewport()->width() - lastColumnWidth - fixedWidth;
        // The narrowest give way last: each takes at most an equal share of what is still left.
        std::sort(freeText.begin(), freeText.end(),
                  [&](int a, int b) { return m_measuredWidths[a] < m_measuredWidths[b]; });
        for (int i = 0; i < static_cast<int>(freeText.size()); ++i) {
            const int column = freeText[i];
            const int remaining = static_cast<int>(freeText.size()) - i;
            const int share = std::max(narrowestFreeText, left / remaining);
            // With room to spare, the last (widest) one takes all that is left.
            widths[column] = remaining == 1 ? std::max(narrowestFreeText, left)
                                            : std::min(m_measuredWidths[column], share);
            left -= widths[column];
        }
    }
    for (int column = 0; column < count; ++column) {
        setColumnWidth(column, widths[column]);
    }
}

bool DataTable::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        setHoveredRow(rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        break;
    case QEvent::Leave:
        setHoveredRow(-1);
        break;
    case QEvent::Resize: {
        const bool handled = QTableView::viewportEvent(event);
        layOutColumns();
        return handled;
    }
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void DataTable::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataTable::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QTableView's own announcement numbers cells as its accessible table does (a row header per
    // row, and a corner), which would name the wrong cell to a screen reader.
    AccessibleItemView::notifyCurrentChanged(this, current);
    QAbstractItemView::currentChanged(current, previous);
}

void DataTable::setHoveredRow(int row) {
    if (row == m_hoveredRow) {
        return;
    }
    const int previous = m_hoveredRow;
    m_hoveredRow = row;
    const int width = viewport()->width();
    for (int changed : {previous, row}) {
        if (changed >= 0) {
            viewport()->update(0, rowViewportPosition(changed), width, rowHeight(changed));
        }
    }
    const bool actionable = !rowAction(row).isEmpty();
    viewport()->setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
