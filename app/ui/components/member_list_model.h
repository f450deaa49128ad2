#pragma once

#include "app/core/model/member_info.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>

// The rows of a search: a person icon and the member's `cell` exactly as the server sent it.
class MemberListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int rowHeight = 56;

    explicit MemberListModel(QObject* parent = nullptr);

    // Replaces the rows; the same rows again change nothing.
    void setMembers(const QList<MemberInfo>& members);
    const QList<MemberInfo>& members() const { return m_members; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<MemberInfo> m_members;
    QIcon m_personIcon;
};
