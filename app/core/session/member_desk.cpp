#include "app/core/session/member_desk.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/failure_procedure.h"
#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"

#include <exception>

MemberDesk::MemberDesk(AuthNotifier& auth, MemberService& members, QObject* parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_members(members) {}

quint64 MemberDesk::beginFetch() {
    return ++m_generation;
}

void MemberDesk::dropAnswers() {
    ++m_generation;
}

bool MemberDesk::acceptsAnswer(quint64 generation, const MemberInfo& member) const {
    return generation == m_generation && !isHeld(member);
}

QCoro::Task<MemberDesk::DetailAnswer> MemberDesk::fetchDetail(MemberInfo member) {
    const QPointer<AuthNotifier> auth = m_auth;
    MemberService& members = m_members;
    std::optional<QString> failure;
    try {
        if (!auth) {
            failure = kNoSession;
        } else if (auth->isTokenExpired()) {
            co_await auth->checkAndHandleTokenExpiry();
            failure = FailureMessages::sessionExpired;
        } else if (const std::optional<QString> token = auth->state().token; !token) {
            failure = kNoSession;
        } else {
            // Awaited into a variable of its own: GCC 12 mishandles an awaited value inside a braced
            // initializer.
            MemberDetail detail = co_await members.getMemberDetail(member.cell, member.mbrSn, *token);
            co_return DetailAnswer{std::move(detail), std::nullopt};
        }
    } catch (const AppException& error) {
        failure = displayMessage(error);
    }
    co_return DetailAnswer{std::nullopt, failure};
}

QCoro::Task<MemberDesk::SessionCheck> MemberDesk::checkActionSession(bool needsShopCode) {
    const QPointer<AuthNotifier> auth = m_auth;
    if (auth && auth->isTokenExpired()) {
        co_await auth->checkAndHandleTokenExpiry();
        co_return SessionCheck{std::nullopt, FailureMessages::sessionExpired, true};
    }
    const std::optional<QString> token = auth ? auth->state().token : std::nullopt;
    const std::optional<QString> shopcd = auth ? auth->state().shopcd : std::nullopt;
    if (!token || (needsShopCode && !shopcd)) {
        co_return SessionCheck{std::nullopt, kNoSession, false};
    }
    co_return SessionCheck{
        ActionSession{.token = *token, .shopcd = needsShopCode ? *shopcd : QString()}, {}, false};
}

QCoro::Task<void> MemberDesk::earnStamps(MemberInfo member, int count, ActionSession session) {
    return tracking(member, Transaction::grant,
                    m_members.saveStamp(count, member.cell, session.shopcd, session.token));
}

QCoro::Task<void> MemberDesk::cancelStamp(MemberInfo member, StampInfo stamp, ActionSession session) {
    return tracking(member, Transaction::stampCancel, m_members.cancelStamp(stamp, session.token));
}

QCoro::Task<void> MemberDesk::useCoupon(MemberInfo member, CouponInfo coupon, ActionSession session) {
    return tracking(member, Transaction::couponUse,
                    m_members.useCoupon(coupon, member.cell, session.shopcd, session.token));
}

QCoro::Task<void> MemberDesk::cancelCouponUse(MemberInfo member, CouponInfo coupon, ActionSession session) {
    return tracking(member, Transaction::couponUseCancel, m_members.cancelCouponUse(coupon, session.token));
}

QCoro::Task<void> MemberDesk::tracking(MemberInfo member, Transaction transaction, QCoro::Task<void> call) {
    QPointer<MemberDesk> self(this);
    QList<MemberInfo>& running = transaction == Transaction::grant ? m_earningFor : m_tabsHeldFor;
    if (transaction != Transaction::grant) {
        dropAnswers();
    }
    running.append(member);
    Ending ending = Ending::succeeded;
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (const AppException& error) {
        ending = error.outcomeUnknown() ? Ending::unknown : Ending::refused;
        failure = std::current_exception();
    } catch (...) {
        ending = Ending::unknown;
        failure = std::current_exception();
    }
    // Released however the call ended, before the caller starts its refetch: that refetch's answer,
    // the first taken after the call, is the one that brings the tabs back.
    if (self) {
        QList<MemberInfo>& list =
            transaction == Transaction::grant ? self->m_earningFor : self->m_tabsHeldFor;
        list.removeOne(member);
        emit self->transactionEnded(member, transaction, ending);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}
