#pragma once

#include "app/core/model/stamp_info.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The stamp history as a table: "스탬프번호", "발행일", "발행갯수", "취소여부", "메모" and an unnamed
// last column; one row per stamp in the server's order. Cells are made when the view asks for them.
class StampTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit StampTableModel(QObject* parent = nullptr);

    // Replaces the rows; the same list again changes nothing.
    void setStamps(const QList<StampInfo>& stamps);
    const QList<StampInfo>& stamps() const { return m_stamps; }

    // The column of free text (the memo): it gives way when the table is narrow.
    static QList<int> freeTextColumns();

    // A grant that still stands ("N" exactly) can be cancelled.
    static bool isCancellable(const StampInfo& stamp);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<StampInfo> m_stamps;
};
