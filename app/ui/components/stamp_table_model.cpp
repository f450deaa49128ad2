#include "app/ui/components/stamp_table_model.h"

namespace {
enum Column { stampNumber, issuedAt, issuedCount, cancelled, memo, trailing, columnCount };
} // namespace

StampTableModel::StampTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

QList<int> StampTableModel::freeTextColumns() {
    return {memo};
}

void StampTableModel::setStamps(const QList<StampInfo>& stamps) {
    if (stamps.isSharedWith(m_stamps)) {
        return;
    }
    beginResetModel();
    m_stamps = stamps;
    endResetModel();
}

bool StampTableModel::isCancellable(const StampInfo& stamp) {
    return stamp.cnclYn == QLatin1String("N");
}

int StampTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_stamps.size());
}

int StampTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columnCount;
}

QVariant StampTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_stamps.size()) {
        return {};
    }
    const StampInfo& stamp = m_stamps[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case stampNumber:
            return stamp.stpConfNo;
        case issuedAt:
            return stamp.regDtime.isEmpty() ? QStringLiteral("-") : stamp.regDtime;
        case issuedCount:
            return QString::number(stamp.reqStp);
        case cancelled:
            return stamp.cnclYn;
        case memo:
            return stamp.memo;
        default:
            return QString();
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (index.column() == issuedCount ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant StampTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        static const QStringList labels{QStringLiteral("스탬프번호"), QStringLiteral("발행일"),
                                        QStringLiteral("발행갯수"),   QStringLiteral("취소여부"),
                                        QStringLiteral("메모"),       QString()};
        return labels.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (section == issuedCount ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}
