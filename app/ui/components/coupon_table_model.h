#pragma once

#include "app/core/model/coupon_info.h"
#include "app/core/rules/coupon_status.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QStringList>

// The coupons as a table: "쿠폰번호", "사용일", "만료일", "상태", "쿠폰명", "메모" and an unnamed last
// column; one row per coupon in the server's order. Status labels and row actions are worked out at
// the Korea time the rows are set and again at each setKoreaNow(); the other cells when the view asks
// for them.
class CouponTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit CouponTableModel(QObject* parent = nullptr);

    // Replaces the rows; the same list at the same time again changes nothing.
    void setCoupons(const QList<CouponInfo>& coupons, const QDateTime& koreaNow);
    const QList<CouponInfo>& coupons() const { return m_coupons; }
    // Works the labels out again at `koreaNow`, for coupons that lapsed while on screen. Only the
    // labels that changed are reported, so the view keeps its rows, scroll position and current row.
    void setKoreaNow(const QDateTime& koreaNow);

    // The columns of free text (name and memo): they give way when the table is narrow.
    static QList<int> freeTextColumns();

    QString statusLabel(int row) const { return m_labels.value(row); }
    CouponRowAction rowAction(int row) const { return couponRowAction(m_labels.value(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CouponInfo> m_coupons;
    QList<QString> m_labels;
    QDateTime m_koreaNow;
};
