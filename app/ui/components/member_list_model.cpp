#include "app/ui/components/member_list_model.h"

#include "app/ui/components/desk_colors.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QSize>

MemberListModel::MemberListModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_personIcon(Icons::icon(QStringLiteral("person"), QColor(Greys::shade600), 24)) {}

void MemberListModel::setMembers(const QList<MemberInfo>& members) {
    if (members.isSharedWith(m_members)) {
        return;
    }
    beginResetModel();
    m_members = members;
    endResetModel();
}

int MemberListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_members.size());
}

QVariant MemberListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_members.size()) {
        return {};
    }
    const MemberInfo& member = m_members[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return member.cell;
    case Qt::DecorationRole:
        return m_personIcon;
    case Qt::AccessibleTextRole:
        // A row without a number is still announced, and can still be opened.
        return member.cell.isEmpty() ? QStringLiteral("전화번호 없는 회원") : member.cell;
    case Qt::FontRole:
        return Theme::font(16);
    case Qt::ForegroundRole:
        return QColor(DeskColors::nearBlack);
    case Qt::SizeHintRole:
        return QSize(0, rowHeight);
    default:
        return {};
    }
}
