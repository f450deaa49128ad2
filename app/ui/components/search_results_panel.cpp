#include "app/ui/components/search_results_panel.h"

#include "app/ui/components/centred_notice.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/member_list_model.h"
#include "toolkit/accessible_item_view.h"
#include "toolkit/return_key_filter.h"

#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A row: the person icon at its start and the number as its title. Hover shows; selection and
// focus never do.
class MemberRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        constexpr int inset = 24;
        constexpr int icon = 24;
        constexpr int iconGap = 16;
        painter->save();
        if (option.state & QStyle::State_MouseOver) {
            painter->fillRect(option.rect, QColor(0, 0, 0, 10));
        }
        const QRect iconRect(option.rect.left() + inset, option.rect.center().y() - icon / 2 + 1, icon, icon);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);
        const QFont font = index.data(Qt::FontRole).value<QFont>();
        const QRect textRect = option.rect.adjusted(inset + icon + iconGap, 0, -inset, 0);
        painter->setFont(font);
        painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        painter->drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), MemberListModel::rowHeight};
    }
};

} // namespace

SearchResultsPanel::SearchResultsPanel(std::function<void(const MemberInfo&)> onMemberTap, QWidget* parent)
    : QWidget(parent)
    , m_onMemberTap(std::move(onMemberTap))
    , m_stack(new QStackedWidget(this))
    , m_model(new MemberListModel(this)) {
    setObjectName(QStringLiteral("searchResultsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    // In the order of View.
    m_stack->addWidget(buildLoadingState());
    m_stack->addWidget(buildErrorState());
    m_stack->addWidget(buildResultsState());
    m_stack->addWidget(buildEmptyResultState());
    m_stack->addWidget(buildIdleState());
    setInputs({});
}

SearchResultsPanel::View SearchResultsPanel::viewFor(const Inputs& inputs) {
    if (inputs.isSearching) {
        return View::loading;
    }
    if (inputs.errorMessage) {
        return View::error;
    }
    if (!inputs.results.isEmpty()) {
        return View::results;
    }
    return inputs.hasSearched ? View::empty : View::idle;
}

void SearchResultsPanel::setInputs(const Inputs& inputs) {
    m_view = viewFor(inputs);
    m_error->setText(inputs.errorMessage.value_or(QString()));
    // The rows are kept while another state shows, so the same rows come back where they were.
    m_model->setMembers(inputs.results);
    m_stack->setCurrentIndex(static_cast<int>(m_view));
}

QWidget* SearchResultsPanel::buildLoadingState() {
    auto* notice = CentredNotice::withProgress(QColor(DeskColors::noticeGrey), this);
    notice->setObjectName(QStringLiteral("searchLoading"));
    notice->setText(QStringLiteral("검색 중..."));
    return notice;
}

QWidget* SearchResultsPanel::buildErrorState() {
    m_error = CentredNotice::withIcon(QStringLiteral("error_outline"), QColor(DeskColors::errorIconRed), 48,
                                      QColor(DeskColors::errorRed), this);
    m_error->setObjectName(QStringLiteral("searchError"));
    return m_error;
}

QWidget* SearchResultsPanel::buildResultsState() {
    m_list = new QListView(this);
    // Before anything asks for the list's interface: Qt's own offers only Toggle on a row, which
    // selects nothing here, so a screen reader could not open a member.
    AccessibleItemView::describe(m_list, QAccessible::List,
                                 {.action = [](int) { return QStringLiteral("회원 정보 보기"); },
                                  .activate = [this](int row) { tapRow(row); }});
    m_list->setObjectName(QStringLiteral("searchResultsList"));
    m_list->setAccessibleName(QStringLiteral("검색 결과"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new MemberRowDelegate(m_list));
    // One row height for all: only the rows in view are ever measured and drawn.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 8px 0; }"));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { tapRow(index.row()); });
    new ReturnKeyFilter(m_list, [this] {
        if (m_list->currentIndex().isValid()) {
            tapRow(m_list->currentIndex().row());
        }
    });
    return m_list;
}

QWidget* SearchResultsPanel::buildEmptyResultState() {
    auto* notice = CentredNotice::withIcon(QStringLiteral("search_off"), QColor(DeskColors::faintIconGrey),
                                           48, QColor(DeskColors::noticeGrey), this);
    notice->setObjectName(QStringLiteral("searchEmpty"));
    notice->setText(QStringLiteral("검색 결과가 없습니다"));
    return notice;
}

QWidget* SearchResultsPanel::buildIdleState() {
    auto* notice =
        CentredNotice::withIcon(QStringLiteral("person_search_outlined"), QColor(DeskColors::faintIconGrey),
                                80, QColor(DeskColors::noticeGrey), this);
    notice->setObjectName(QStringLiteral("searchIdle"));
    notice->setText(QStringLiteral("전화번호 뒷자리를 입력하여\n회원을 검색하세요"));
    notice->setLineHeight(1.5);
    return notice;
}

void SearchResultsPanel::tapRow(int row) {
    const QList<MemberInfo>& members = m_model->members();
    if (row < 0 || row >= members.size()) {
        return;
    }
    // A copy: the callback may replace the rows this panel shows.
    const MemberInfo member = members[row];
    m_onMemberTap(member);
}
