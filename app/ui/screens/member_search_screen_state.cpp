#include "app/ui/screens/member_search_screen_state.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/session/member_desk.h"
#include "app/core/tasks/detached.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/screens/screen_presence.h"
#include "toolkit/after_next_frame.h"

#include <QTimer>

#include <exception>
#include <memory>

namespace {

// The worker left the screen while a transaction ran: its outcome is still told in the window's snack
// bar, so that nobody repeats it for want of an answer. Nothing else of it applies.
void reportAfterLeaving(const std::weak_ptr<DialogHost>& dialogs, const QString& message) {
    if (const std::shared_ptr<DialogHost> host = dialogs.lock()) {
        host->showSnackBar(message);
    }
}

} // namespace

MemberSearchScreenState::MemberSearchScreenState(AuthNotifier& auth, MemberService& members, MemberDesk& desk,
                                                 WindowFit& window, std::shared_ptr<const Clock> clock,
                                                 DialogHost& dialogs, QObject* parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_members(members)
    , m_desk(&desk)
    , m_windowSizing(window)
    , m_clock(std::move(clock))
    , m_dialogs(dialogs) {
    connect(m_desk, &MemberDesk::transactionEnded, this, &MemberSearchScreenState::onTransactionEnded);
}

void MemberSearchScreenState::start(std::optional<QString> initialDigits) {
    afterNextFrame(this, [this] { adjustWindowSize(); });
    m_initialDigits = initialDigits;
    applyInitialDigits(initialDigits);
}

void MemberSearchScreenState::clearSearchOutcome() {
    m_hasSearched = false;
    m_searchError.reset();
    m_searchResults.clear();
}

void MemberSearchScreenState::onDigitPressed(const QString& digit) {
    if (m_digits.size() >= digitCount) {
        return;
    }
    m_digits += digit;
    clearSearchOutcome();
    emit changed();
}

void MemberSearchScreenState::onBackspace() {
    if (m_digits.isEmpty()) {
        return;
    }
    m_digits.chop(1);
    clearSearchOutcome();
    emit changed();
}

void MemberSearchScreenState::onClear() {
    m_digits.clear();
    clearSearchOutcome();
    emit changed();
}

QCoro::Task<void> MemberSearchScreenState::onSearch() {
    if (m_digits.size() != digitCount) {
        co_return;
    }
    m_isSearching = true;
    m_searchError.reset();
    m_searchResults.clear();
    // The request is made before the view is told: it is then queued ahead of the layout and paint
    // of "검색 중...", and the server works while the window draws.
    std::optional<QCoro::Task<QList<MemberInfo>>> call;
    if (m_auth && !m_auth->isTokenExpired()) {
        if (const std::optional<QString> token = m_auth->state().token) {
            call.emplace(m_members.searchMember(m_digits, *token));
        }
    }
    emit changed();

    QPointer<MemberSearchScreenState> self(this);
    std::optional<QString> failure;
    bool searched = true;
    try {
        if (!m_auth) {
            failure = kNoSession;
            searched = false;
        } else if (m_auth->isTokenExpired()) {
            co_await m_auth->checkAndHandleTokenExpiry();
            failure = kSessionExpired;
            searched = false;
        } else if (!call) {
            failure = kNoSession;
            searched = false;
        } else {
            const QList<MemberInfo> rows = co_await std::move(*call);
            if (!ScreenPresence::isInPlace(self)) {
                co_return;
            }
            m_searchResults = rows;
            m_hasSearched = true;
            m_isSearching = false;
            emit changed();
            co_return;
        }
    } catch (const AppException& error) {
        failure = displayMessage(error);
    }
    if (!ScreenPresence::isInPlace(self)) {
        co_return;
    }
    m_searchError = failure;
    // The session checks leave hasSearched as it was; a failed call counts as a search.
    if (searched) {
        m_hasSearched = true;
    }
    m_isSearching = false;
    emit changed();
}

void MemberSearchScreenState::onMemberTap(const MemberInfo& member) {
    m_selectedMember = member;
    m_detailTabIndex = couponTab;
    expandWindowForDetail();
    startDetached(fetchMemberDetail(member), QStringLiteral("MemberSearchScreen.fetchMemberDetail"));
}

void MemberSearchScreenState::onRefresh() {
    if (m_selectedMember) {
        startDetached(fetchMemberDetail(*m_selectedMember),
                      QStringLiteral("MemberSearchScreen.fetchMemberDetail"));
    }
}

bool MemberSearchScreenState::isOpen(const MemberInfo& member) const {
    return m_selectedMember && *m_selectedMember == member;
}

QCoro::Task<void> MemberSearchScreenState::fetchMemberDetail(MemberInfo member) {
    return loadMemberDetail(std::move(member), std::nullopt);
}

QCoro::Task<void> MemberSearchScreenState::fetchMemberDetailWithTab(MemberInfo member, int tabIndex) {
    return loadMemberDetail(std::move(member), tabIndex);
}

QCoro::Task<void> MemberSearchScreenState::loadMemberDetail(MemberInfo member, std::optional<int> tabIndex) {
    m_memberDetail.reset();
    m_isDetailLoading = true;
    m_detailError.reset();
    if (tabIndex) {
        m_detailTabIndex = *tabIndex;
    }
    const quint64 generation = m_desk->beginFetch();
    emit changed();

    QPointer<MemberSearchScreenState> self(this);
    MemberDesk::DetailAnswer answer = co_await m_desk->fetchDetail(member);
    if (ScreenPresence::isInPlace(self)) {
        self->finishDetail(member, generation, std::move(answer.detail), std::move(answer.error));
    }
}

void MemberSearchScreenState::finishDetail(const MemberInfo& member, quint64 generation,
                                           std::optional<MemberDetail> detail, std::optional<QString> error) {
    // A newer fetch is on its way and will end the loading view itself. An answer for a member that is
    // no longer open (the user went back, or opened another) must not show under the open member's
    // number. And tabs shown while a row action's call runs would offer its row again as it was
    // before: a coupon could be redeemed twice.
    if (!m_desk->acceptsAnswer(generation, member) || !isOpen(member)) {
        return;
    }
    m_memberDetail = std::move(detail);
    m_detailError = std::move(error);
    m_isDetailLoading = false;
    emit changed();
}

void MemberSearchScreenState::onBackToSearch() {
    m_selectedMember.reset();
    m_memberDetail.reset();
    m_isDetailLoading = false;
    m_detailError.reset();
    m_detailTabIndex = stampTab;
    m_desk->dropAnswers();
    emit changed();
    restoreWindowSize();
}

QCoro::Task<std::optional<MemberDesk::ActionSession>>
MemberSearchScreenState::checkActionSession(bool needsShopCode) {
    QPointer<MemberSearchScreenState> self(this);
    const MemberDesk::SessionCheck check = co_await m_desk->checkActionSession(needsShopCode);
    if (!check.session && (!check.sessionEnded || ScreenPresence::isInPlace(self))) {
        m_dialogs.showSnackBar(check.refusal);
    }
    co_return check.session;
}

QCoro::Task<void> MemberSearchScreenState::onStampEarn() {
    QPointer<MemberSearchScreenState> self(this);
    const std::optional<int> count = co_await m_dialogs.chooseStampCount();
    if (!ScreenPresence::isInPlace(self) || !count || !m_selectedMember) {
        co_return;
    }
    const std::optional<MemberDesk::ActionSession> session = co_await checkActionSession(true);
    if (!session || !ScreenPresence::isInPlace(self) || !m_selectedMember) {
        co_return;
    }
    const MemberInfo member = *m_selectedMember;
    m_isStampEarning = true;
    m_ownTransactions.append(member);
    emit changed();

    const std::weak_ptr<DialogHost> dialogs = m_dialogs.guarded();
    std::optional<QString> failure;
    bool outcomeUnknown = false;
    std::exception_ptr unhandled;
    try {
        co_await m_desk->earnStamps(member, *count, *session);
    } catch (const AppException& error) {
        failure = displayMessage(error);
        outcomeUnknown = error.outcomeUnknown();
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (self) {
        self->m_ownTransactions.removeOne(member);
    }
    if (!ScreenPresence::isInPlace(self)) {
        if (!unhandled) {
            reportAfterLeaving(dialogs, failure.value_or(kStampEarned));
        }
    } else {
        if (!unhandled) {
            m_dialogs.showSnackBar(failure.value_or(kStampEarned));
            // A refused grant changed nothing: the panel keeps the detail it shows. One whose answer
            // never came may have been booked: the count on screen is doubted until read again.
            if ((!failure || outcomeUnknown) && m_selectedMember) {
                startDetached(fetchMemberDetail(*m_selectedMember),
                              QStringLiteral("MemberSearchScreen.fetchMemberDetail"));
            }
        }
        // Whatever happened, the earn button is usable again.
        m_isStampEarning = false;
        emit changed();
    }
    if (unhandled) {
        std::rethrow_exception(unhandled);
    }
}

QCoro::Task<void> MemberSearchScreenState::runRowAction(RowAction action) {
    if (!m_selectedMember) {
        co_return;
    }
    QPointer<MemberSearchScreenState> self(this);
    const std::optional<MemberDesk::ActionSession> session =
        co_await checkActionSession(action.needsShopCode);
    if (!session || !ScreenPresence::isInPlace(self) || !m_selectedMember) {
        co_return;
    }
    // The tabs give way to the loading view until the member has been fetched again, so no second
    // row action can start meanwhile.
    m_isDetailLoading = true;
    m_memberDetail.reset();
    m_detailTabIndex = action.tab;
    emit changed();

    const std::weak_ptr<DialogHost> dialogs = m_dialogs.guarded();
    const MemberInfo member = *m_selectedMember;
    m_ownTransactions.append(member);
    std::optional<QString> failure;
    std::exception_ptr unhandled;
    try {
        co_await action.call(member, *session);
    } catch (const AppException& error) {
        failure = displayMessage(error);
    } catch (...) {
        unhandled = std::current_exception();
    }
    if (self) {
        self->m_ownTransactions.removeOne(member);
    }
    if (unhandled) {
        std::rethrow_exception(unhandled);
    }
    if (!ScreenPresence::isInPlace(self)) {
        reportAfterLeaving(dialogs, failure.value_or(action.successText));
        co_return;
    }
    m_dialogs.showSnackBar(failure.value_or(action.successText));
    // After a failure too: the panel leaves its loading view for the member's current state. The
    // member open now, which need not be the one the call was for; none when the user went back.
    if (m_selectedMember) {
        startDetached(fetchMemberDetailWithTab(*m_selectedMember, action.tab),
                      QStringLiteral("MemberSearchScreen.fetchMemberDetailWithTab"));
    }
}

QCoro::Task<void> MemberSearchScreenState::onStampCancel(StampInfo stamp) {
    return runRowAction({
        .tab = stampTab,
        .needsShopCode = false,
        .successText = kStampCancelled,
        .call =
            [desk = m_desk, stamp](const MemberInfo& member, const MemberDesk::ActionSession& session) {
                return desk->cancelStamp(member, stamp, session);
            },
    });
}

QCoro::Task<void> MemberSearchScreenState::onCouponUse(CouponInfo coupon) {
    return runRowAction({
        .tab = couponTab,
        .needsShopCode = true,
        .successText = kCouponUsed,
        .call =
            [desk = m_desk, coupon](const MemberInfo& member, const MemberDesk::ActionSession& session) {
                return desk->useCoupon(member, coupon, session);
            },
    });
}

QCoro::Task<void> MemberSearchScreenState::onCouponUseCancel(CouponInfo coupon) {
    return runRowAction({
        .tab = couponTab,
        .needsShopCode = false,
        .successText = kCouponUseCancelled,
        .call =
            [desk = m_desk, coupon](const MemberInfo& member, const MemberDesk::ActionSession& session) {
                return desk->cancelCouponUse(member, coupon, session);
            },
    });
}

bool MemberSearchScreenState::isStampEarning() const {
    return m_isStampEarning || (m_selectedMember && m_desk->isEarning(*m_selectedMember));
}

void MemberSearchScreenState::onTransactionEnded(const MemberInfo& member,
                                                 MemberDesk::Transaction transaction,
                                                 MemberDesk::Ending ending) {
    if (!ScreenPresence::isInPlace(this) || m_ownTransactions.contains(member) || !isOpen(member)) {
        return;
    }
    switch (transaction) {
    case MemberDesk::Transaction::grant:
        // The earn button is usable again; the counts are read again unless the server refused.
        emit changed();
        if (ending != MemberDesk::Ending::refused) {
            startDetached(fetchMemberDetail(member), QStringLiteral("MemberSearchScreen.fetchMemberDetail"));
        }
        return;
    case MemberDesk::Transaction::stampCancel:
        startDetached(fetchMemberDetailWithTab(member, stampTab),
                      QStringLiteral("MemberSearchScreen.fetchMemberDetailWithTab"));
        return;
    case MemberDesk::Transaction::couponUse:
    case MemberDesk::Transaction::couponUseCancel:
        startDetached(fetchMemberDetailWithTab(member, couponTab),
                      QStringLiteral("MemberSearchScreen.fetchMemberDetailWithTab"));
        return;
    }
}

void MemberSearchScreenState::onInitialDigitsChanged(const std::optional<QString>& initialDigits) {
    const bool isNew = initialDigits && initialDigits != m_initialDigits;
    m_initialDigits = initialDigits;
    if (isNew) {
        applyInitialDigits(initialDigits);
    }
}

void MemberSearchScreenState::applyInitialDigits(const std::optional<QString>& digits) {
    if (!digits || digits->size() != digitCount) {
        return;
    }
    m_digits = *digits;
    clearSearchOutcome();
    m_selectedMember.reset();
    m_memberDetail.reset();
    emit changed();
    // Once the digits are on screen; the zero delay lets the frame's own work finish first.
    afterNextFrame(this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!m_keypadPanelKey.isShown || m_keypadPanelKey.isShown()) {
                startDetached(onSearch(), QStringLiteral("MemberSearchScreen.onSearch"));
            }
        });
    });
}

void MemberSearchScreenState::expandWindowForDetail() {
    m_windowSizing.expandWindowForDetail();
}

void MemberSearchScreenState::restoreWindowSize() {
    m_windowSizing.restoreWindowSize();
}

void MemberSearchScreenState::adjustWindowSize() {
    if (m_adjusted) {
        return;
    }
    m_adjusted = true;
    const std::optional<qreal> panel =
        m_keypadPanelKey.panelHeight ? m_keypadPanelKey.panelHeight() : std::nullopt;
    const std::optional<qreal> screen =
        m_keypadPanelKey.screenHeight ? m_keypadPanelKey.screenHeight() : std::nullopt;
    if (panel && screen) {
        m_windowSizing.growForKeypadColumn(*panel, *screen);
    }
}
