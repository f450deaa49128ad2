#pragma once

#include "app/core/model/member_info.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CentredNotice;
class MemberListModel;
class QListView;
class QStackedWidget;

// The right-hand side of the search view: exactly one of five states, chosen from its inputs in
// this order: loading, error, results, empty, idle. Holds nothing but what its controls show.
class SearchResultsPanel : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        bool isSearching = false;
        bool hasSearched = false;
        QList<MemberInfo> results;
        std::optional<QString> errorMessage;
    };

    enum class View { loading, error, results, empty, idle };

    explicit SearchResultsPanel(std::function<void(const MemberInfo&)> onMemberTap,
                                QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    View view() const { return m_view; }

    static View viewFor(const Inputs& inputs);

private:
    QWidget* buildLoadingState();
    QWidget* buildErrorState();
    QWidget* buildResultsState();
    QWidget* buildEmptyResultState();
    QWidget* buildIdleState();
    void tapRow(int row);

    std::function<void(const MemberInfo&)> m_onMemberTap;
    QStackedWidget* m_stack;
    CentredNotice* m_error = nullptr;
    QListView* m_list = nullptr;
    MemberListModel* m_model;
    View m_view = View::idle;
};
