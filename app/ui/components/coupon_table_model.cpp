#include "app/ui/components/coupon_table_model.h"

namespace {
enum Column { couponNumber, usedAt, endsAt, status, name, memo, trailing, columnCount };
} // namespace

CouponTableModel::CouponTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

QList<int> CouponTableModel::freeTextColumns() {
    return {name, memo};
}

void CouponTableModel::setCoupons(const QList<CouponInfo>& coupons, const QDateTime& koreaNow) {
    if (coupons.isSharedWith(m_coupons) && koreaNow == m_koreaNow) {
        return;
    }
    beginResetModel();
    m_coupons = coupons;
    m_koreaNow = koreaNow;
    m_labels.clear();
    m_labels.reserve(coupons.size());
    for (const CouponInfo& coupon : coupons) {
        m_labels.append(couponStatusLabel(coupon, koreaNow));
    }
    endResetModel();
}

void CouponTableModel::setKoreaNow(const QDateTime& koreaNow) {
    // The labels follow the coupons and the time alone (the tabs relabel as they show, right after
    // new rows were labelled).
    if (koreaNow == m_koreaNow) {
        return;
    }
    m_koreaNow = koreaNow;
    int first = -1;
    int last = -1;
    for (int row = 0; row < m_coupons.size(); ++row) {
        QString label = couponStatusLabel(m_coupons[row], koreaNow);
        if (label != m_labels[row]) {
            m_labels[row] = std::move(label);
            first = first < 0 ? row : first;
            last = row;
        }
    }
    if (first >= 0) {
        emit dataChanged(index(first, status), index(last, status), {Qt::DisplayRole});
    }
}

int CouponTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_coupons.size());
}

int CouponTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columnCount;
}

QVariant CouponTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_coupons.size()) {
        return {};
    }
    const CouponInfo& coupon = m_coupons[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case couponNumber:
            return coupon.cpnNo;
        case usedAt:
            return couponUsedDate(coupon);
        case endsAt:
            return coupon.avalTermEndDt.isEmpty() ? QStringLiteral("-") : coupon.avalTermEndDt;
        case status:
            return m_labels[index.row()];
        case name:
            return coupon.cpnNm;
        case memo:
            return coupon.ifCpnMemo.isEmpty() ? coupon.icCpnMemo : coupon.ifCpnMemo;
        default:
            return QString();
        }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    default:
        return {};
    }
}

QVariant CouponTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        static const QStringList labels{QStringLiteral("쿠폰번호"),
                                        QStringLiteral("사용일"),
                                        QStringLiteral("만료일"),
                                        QStringLiteral("상태"),
                                        QStringLiteral("쿠폰명"),
                                        QStringLiteral("메모"),
                                        QString()};
        return labels.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignVCenter | Qt::AlignLeft);
    }
    return {};
}
