#include "toolkit/data_table.h"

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
    // Thin flat scroll bars: lighter to look at, and far cheaper to draw than the style's.
    setStyleSheet(QStringLiteral(
        "QTableView { background: transparent; }"
        "QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: #BDBDBD; border-radius: 4px; margin: 1px; }"
        "QScrollBar::handle:vertical { min-height: 32px; }"
        "QScrollBar::handle:horizontal { min-width: 32px; }"
        "QScrollBar::handle:hover { background: #9E9E9E; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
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

void DataTable::setRowActionable(std::function<bool(int)> isActionable) {
    m_isActionable = std::move(isActionable);
}

void DataTable::fitColumns(int sampledRows, int widest) {
    const QAbstractItemModel* data = model();
    const QFontMetrics header(m_headerFont);
    const QFontMetrics cell(font());
    const int rows = std::min(data->rowCount(), sampledRows);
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
        setColumnWidth(column, std::min(width + 2 * cellPadding + 8, widest));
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
    const bool actionable = row >= 0 && m_isActionable && m_isActionable(row);
    viewport()->setCursor(actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
