#pragma once

#include "app/core/api/failure_procedure.h"
#include "app/core/model/coupon_info.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"
#include "app/core/model/stamp_info.h"
#include "app/core/session/member_desk.h"
#include "app/core/window/desk_window_sizing.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AuthNotifier;
class Clock;
class DialogHost;
class MemberService;
class WindowFit;

// The member search screen's fields and handlers: the four digits, the search and its results, the
// open member with its detail, and the window sizes that go with them. Testable without a window;
// emits changed() once after every update.
class MemberSearchScreenState : public QObject {
    Q_OBJECT

public:
    // The sentence of a member call the server refused with 401: the session ends the same way.
    static inline const QString& kSessionExpired = FailureMessages::sessionExpired;
    static inline const QString& kNoSession = MemberDesk::kNoSession;
    static inline const QString kStampEarned = QStringLiteral("스탬프가 적립되었습니다.");
    static inline const QString kStampCancelled = QStringLiteral("스탬프가 취소되었습니다.");
    static inline const QString kCouponUsed = QStringLiteral("쿠폰이 사용되었습니다.");
    static inline const QString kCouponUseCancelled = QStringLiteral("쿠폰 사용이 취소되었습니다.");

    static constexpr int digitCount = 4;
    static constexpr qreal normalMinimumWidth = DeskWindowSizing::normalMinimumWidth;
    static constexpr qreal normalMinimumHeight = DeskWindowSizing::normalMinimumHeight;
    static constexpr qreal detailWidth = DeskWindowSizing::detailWidth;
    static constexpr int stampTab = 0;
    static constexpr int couponTab = 1;

    // What the state may ask of the screen's layout, given by the screen: the keypad panel's natural
    // height, the screen's own laid-out height (either nothing when it cannot be measured) and whether
    // the screen is shown. Until the screen gives it, nothing can be measured and the screen counts as
    // shown.
    struct KeypadPanelKey {
        std::function<std::optional<qreal>()> panelHeight;
        std::function<std::optional<qreal>()> screenHeight;
        std::function<bool()> isShown;
    };

    // `members`, `desk`, `window`, `clock` and `dialogs` must outlive the state. The desk is
    // the program's, shared by every search screen built while it runs.
    MemberSearchScreenState(AuthNotifier& auth, MemberService& members, MemberDesk& desk, WindowFit& window,
                            std::shared_ptr<const Clock> clock, DialogHost& dialogs,
                            QObject* parent = nullptr);

    // Called once by the screen that owns the state, right after construction: schedules the window
    // adjustment after the first frame, then takes the digits handed in.
    void start(std::optional<QString> initialDigits);
    void setKeypadPanelKey(KeypadPanelKey key) { m_keypadPanelKey = std::move(key); }

    const QString& digits() const { return m_digits; }
    bool isSearching() const { return m_isSearching; }
    bool hasSearched() const { return m_hasSearched; }
    const QList<MemberInfo>& searchResults() const { return m_searchResults; }
    const std::optional<QString>& searchError() const { return m_searchError; }
    const std::optional<MemberInfo>& selectedMember() const { return m_selectedMember; }
    const std::optional<MemberDetail>& memberDetail() const { return m_memberDetail; }
    bool isDetailLoading() const { return m_isDetailLoading; }
    const std::optional<QString>& detailError() const { return m_detailError; }
    int detailTabIndex() const { return m_detailTabIndex; }
    // This screen's grant, or one an earlier screen started for the open member that is still running.
    bool isStampEarning() const;
    bool canSearch() const { return m_digits.size() == digitCount && !m_isSearching; }

    // What the detail panel needs besides the fields.
    const Clock& clock() const { return *m_clock; }
    DialogHost& dialogs() const { return m_dialogs; }

    // Digit entry; none of them looks at a search in flight.
    void onDigitPressed(const QString& digit);
    void onBackspace();
    void onClear();

    QCoro::Task<void> onSearch();
    void onMemberTap(const MemberInfo& member);
    // Reloads the open member's detail; the detail panel's refresh button.
    void onRefresh();
    // When fetches overlap, the one started last is shown; earlier ones are dropped whenever they land.
    QCoro::Task<void> fetchMemberDetail(MemberInfo member);
    void onBackToSearch();

    // The stamp and coupon actions of the detail view. Each checks the session, marks the screen busy,
    // makes its one call, reports the outcome in a snack bar and shows the member again: a grant keeps
    // the tab (and fetches nothing after a failure), a stamp cancellation reopens the stamp tab, a
    // redemption and its cancellation the coupon tab (after a failure too). The refetch is for the
    // member open when the answer arrives, if any.
    QCoro::Task<void> onStampEarn();
    QCoro::Task<void> onStampCancel(StampInfo stamp);
    QCoro::Task<void> onCouponUse(CouponInfo coupon);
    QCoro::Task<void> onCouponUseCancel(CouponInfo coupon);
    // fetchMemberDetail, on `tabIndex`: the tabs appear anew on it once the detail is in.
    QCoro::Task<void> fetchMemberDetailWithTab(MemberInfo member, int tabIndex);

    // The screen was rebuilt with these digits: searched when they are new.
    void onInitialDigitsChanged(const std::optional<QString>& initialDigits);
    void applyInitialDigits(const std::optional<QString>& digits);

    void expandWindowForDetail();
    void restoreWindowSize();
    void adjustWindowSize();

signals:
    void changed();

private:
    // One row action: the tab it reopens, whether it needs a shop code, its success text, and its call
    // for the open member.
    struct RowAction {
        int tab;
        bool needsShopCode;
        QString successText;
        std::function<QCoro::Task<void>(const MemberInfo& member, const MemberDesk::ActionSession& session)>
            call;
    };

    // The session as an action finds it now: its values, or nothing once the reason has been shown
    // (the expired session is ended first).
    QCoro::Task<std::optional<MemberDesk::ActionSession>> checkActionSession(bool needsShopCode);
    QCoro::Task<void> runRowAction(RowAction action);
    QCoro::Task<void> loadMemberDetail(MemberInfo member, std::optional<int> tabIndex);
    void clearSearchOutcome();
    // A transaction this screen did not start (an earlier screen's, before the worker left) has ended:
    // the open member is shown again as the server now has it.
    void onTransactionEnded(const MemberInfo& member, MemberDesk::Transaction transaction,
                            MemberDesk::Ending ending);
    bool isOpen(const MemberInfo& member) const;
    void finishDetail(const MemberInfo& member, quint64 generation, std::optional<MemberDetail> detail,
                      std::optional<QString> error);

    QPointer<AuthNotifier> m_auth;
    MemberService& m_members;
    // Which detail answer wins and whose tabs are held while a row action runs.
    MemberDesk* m_desk;
    // Members of the transactions this screen started and still waits for (once each).
    QList<MemberInfo> m_ownTransactions;
    DeskWindowSizing m_windowSizing;
    std::shared_ptr<const Clock> m_clock;
    DialogHost& m_dialogs;
    KeypadPanelKey m_keypadPanelKey;
    std::optional<QString> m_initialDigits;
    bool m_adjusted = false;

    QString m_digits;
    bool m_isSearching = false;
    bool m_hasSearched = false;
    QList<MemberInfo> m_searchResults;
    std::optional<QString> m_searchError;
    std::optional<MemberInfo> m_selectedMember;
    std::optional<MemberDetail> m_memberDetail;
    bool m_isDetailLoading = false;
    std::optional<QString> m_detailError;
    int m_detailTabIndex = stampTab;
    bool m_isStampEarning = false;
};
