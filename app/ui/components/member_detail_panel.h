#pragma once

#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"
#include "app/ui/components/member_detail_tabs.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CentredNotice;
class Clock;
class DialogHost;
class MemberDetailActions;
class QLabel;
class QStackedWidget;
class ShrinkToFit;
class ShrinkableIconButton;

// The detail view of the search screen: a header (back, the member's number, and while a detail
// is shown the refresh button, the usable counts and the stamp grant button, which shrink together
// when the row is narrow) over a body that shows loading, a failure, nothing, or the tabs. Holds
// only what its controls show.
class MemberDetailPanel : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void()> onBack;
        std::function<void()> onStampEarn;
        std::function<void()> onRefresh;
        std::function<void(const CouponInfo&)> onCouponUse;
        std::function<void(const CouponInfo&)> onCouponUseCancel;
        std::function<void(const StampInfo&)> onStampCancel;
    };

    struct Inputs {
        MemberInfo member;
        std::optional<MemberDetail> detail;
        bool isLoading = false;
        bool isEarning = false;
        std::optional<QString> errorMessage;
        int initialTabIndex = MemberDetailTabs::stampTab;
    };

    enum class Body { loading, error, none, tabs };

    // `dialogs` and `clock` must outlive the panel.
    MemberDetailPanel(DialogHost& dialogs, const Clock& clock, Callbacks callbacks,
                      QWidget* parent = nullptr);

    void setInputs(const Inputs& inputs);
    Body body() const { return m_body; }
    static Body bodyFor(const Inputs& inputs);

    MemberDetailTabs* tabs() const { return m_tabs; }

private:
    QWidget* buildHeader();
    QWidget* buildBody(DialogHost& dialogs, const Clock& clock);

    Callbacks m_callbacks;
    ShrinkableIconButton* m_back = nullptr;
    QLabel* m_cell = nullptr;
    MemberDetailActions* m_actions = nullptr;
    ShrinkToFit* m_actionsFit = nullptr;
    QStackedWidget* m_bodyStack = nullptr;
    CentredNotice* m_error = nullptr;
    MemberDetailTabs* m_tabs = nullptr;
    Body m_body = Body::none;
};
