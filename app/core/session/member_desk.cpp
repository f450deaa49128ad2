#include "app/core/session/member_desk.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/failure_procedure.h"
#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"

#include <QScopeGuard>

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
    return m_members.saveStamp(count, member.cell, session.shopcd, session.token);
}

QCoro::Task<void> MemberDesk::cancelStamp(MemberInfo member, StampInfo stamp, ActionSession session) {
    return holdingTabs(member, m_members.cancelStamp(stamp, session.token));
}

QCoro::Task<void> MemberDesk::useCoupon(MemberInfo member, CouponInfo coupon, ActionSession session) {
    return holdingTabs(member, m_members.useCoupon(coupon, member.cell, session.shopcd, session.token));
}

QCoro::Task<void> MemberDesk::cancelCouponUse(MemberInfo member, CouponInfo coupon, ActionSession session) {
    return holdingTabs(member, m_members.cancelCouponUse(coupon, session.token));
}

QCoro::Task<void> MemberDesk::holdingTabs(MemberInfo member, QCoro::Task<void> call) {
    QPointer<MemberDesk> self(this);
    dropAnswers();
    m_tabsHeldFor.append(member);
    // Released however the call ends, before the caller starts the refetch: that refetch's answer, the
    // first taken after the call, is the one that brings the tabs back.
    const auto release = qScopeGuard([self, member] {
        if (self) {
            self->m_tabsHeldFor.removeOne(member);
        }
    });
    co_await std::move(call);
}
