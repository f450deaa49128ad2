#pragma once

#include "app/core/model/coupon_info.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"
#include "app/core/model/stamp_info.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AuthNotifier;
class MemberService;

// The member desk's server work and the rules that keep it honest when calls overlap: which detail
// answer may be shown, and whose tabs are held back while a transaction on one of their rows runs.
// A screen asks it, renders what it answers and tells the worker.
//
// Which answer wins: every detail fetch takes a generation when it starts (beginFetch); only an answer
// carrying the newest one is shown, so an older answer that lands late never undoes a newer one. Going
// back and a row action's start take one too (dropAnswers), dropping every answer still on its way.
//
// Holds: while a row action's call runs (a cancellation, a redemption, a redemption's cancellation),
// the member's tabs, with the row just acted on as it was, must not come back before the action's own
// refetch: a coupon could be redeemed twice. Every detail answer for that member that lands meanwhile
// is dropped. While a grant runs, the member counts as earning.
//
// The desk lives as long as the program's shared state, not as long as a screen: a worker who leaves
// the search while a redemption is slow and opens the member again finds it still held, and the
// screen then showing the member learns of the end (transactionEnded) to fetch it again.
class MemberDesk : public QObject {
    Q_OBJECT

public:
    // The sentences of a session that cannot make a call.
    static inline const QString kNoSession = QStringLiteral("로그인 정보가 없습니다. 다시 로그인해주세요.");

    // What the session gives an action, read when it is checked.
    struct ActionSession {
        QString token;
        QString shopcd; // empty unless the action needs it
    };
    // How the session check of an action ended: the session's values, or the sentence that says why
    // nothing is sent (an expired session has been ended first).
    struct SessionCheck {
        std::optional<ActionSession> session;
        QString refusal;
        // The refusal came after the expired session was ended, which the screen may not outlive.
        bool sessionEnded = false;
    };
    // A detail fetch's answer: the detail, or the sentence to show in its place.
    struct DetailAnswer {
        std::optional<MemberDetail> detail;
        std::optional<QString> error;
    };

    enum class Transaction { grant, stampCancel, couponUse, couponUseCancel };
    // How a transaction ended, as far as the program can tell: the server booked it, refused it with
    // an answer, or its answer never came (or could not be read) after the request had left.
    enum class Ending { succeeded, refused, unknown };

    // `auth` may go before the desk (the desk then reports no session); `members` must outlive it.
    MemberDesk(AuthNotifier& auth, MemberService& members, QObject* parent = nullptr);

    // Takes the generation of a fetch about to start.
    quint64 beginFetch();
    // Drops every detail answer still on its way.
    void dropAnswers();
    // Whether the answer of the fetch of `generation` for `member` may be shown now.
    bool acceptsAnswer(quint64 generation, const MemberInfo& member) const;
    bool isHeld(const MemberInfo& member) const { return m_tabsHeldFor.contains(member); }
    bool isEarning(const MemberInfo& member) const { return m_earningFor.contains(member); }

    // The member's detail after the session check; never throws an AppException (its sentence is the
    // answer's error).
    QCoro::Task<DetailAnswer> fetchDetail(MemberInfo member);

    QCoro::Task<SessionCheck> checkActionSession(bool needsShopCode);

    // The transactions: each makes its one call for `member` with the checked session and throws the
    // call's AppException when it fails. A row action holds the member's tabs while its call runs.
    QCoro::Task<void> earnStamps(MemberInfo member, int count, ActionSession session);
    QCoro::Task<void> cancelStamp(MemberInfo member, StampInfo stamp, ActionSession session);
    QCoro::Task<void> useCoupon(MemberInfo member, CouponInfo coupon, ActionSession session);
    QCoro::Task<void> cancelCouponUse(MemberInfo member, CouponInfo coupon, ActionSession session);

signals:
    // A transaction for `member` has ended, and with it its hold or its grant: emitted before the
    // caller of the transaction resumes.
    void transactionEnded(const MemberInfo& member, MemberDesk::Transaction transaction,
                          MemberDesk::Ending ending);

private:
    // Waits for `call`, with the member's tabs held back for a row action, or counted as earning for a
    // grant, and then tells how it ended.
    QCoro::Task<void> tracking(MemberInfo member, Transaction transaction, QCoro::Task<void> call);

    QPointer<AuthNotifier> m_auth;
    MemberService& m_members;
    quint64 m_generation = 0;
    // Members whose row action's call is running (once each per action).
    QList<MemberInfo> m_tabsHeldFor;
    // Members whose grant is running (once each per grant).
    QList<MemberInfo> m_earningFor;
};
