#include "backoffice/demo_seed.h"

#include "backoffice/backoffice_store.h"
#include "backoffice/korea_time.h"
#include "backoffice/password_hasher.h"
#include "backoffice/stamp_ledger.h"

#include <stdexcept>

namespace {

const QString seededKey = QStringLiteral("demo_seed");

// Writes one member's history. Moments are counted back from the seeding time; each member has its own
// offset of seconds, so no two members share an order number. The script is written for the default
// settings: there a refusal is a bug and stops the seed; with other settings the refused steps are skipped.
class HistoryWriter {
public:
    HistoryWriter(StampLedger& ledger, QDateTime now, int memberIndex, QString hp, bool strict)
        : m_ledger(ledger)
        , m_now(std::move(now))
        , m_offsetSeconds(memberIndex * 61)
        , m_hp(std::move(hp))
        , m_strict(strict) {}

    QDateTime secondsAgo(qint64 seconds) const { return m_now.addSecs(-seconds - m_offsetSeconds); }

    // daysAgo days back, then `step` ten-minute steps later in that day (daysAgo >= 1 when step > 0).
    QDateTime moment(int daysAgo, int step = 0) const {
        // For the third member (index 2, offset 122 seconds), moment(40, 1) is 40 days and 122
        // seconds back, then 600 seconds forward.
        return m_now.addSecs(-qint64(daysAgo) * 86400 - m_offsetSeconds + qint64(step) * 600);
    }

    // The number depends only on shop and moment, so a later step can rebuild it instead of
    // storing it. Two orders of one shop must therefore not share a moment.
    static QString orderNo(const QString& shop, const QDateTime& at) {
        return QStringLiteral("O") + shop + QStringLiteral("0001") + KoreaTime::orderTimeText(at);
    }

    LedgerOutcome grant(const QDateTime& at, int count, const QString& memo = {},
                        const Actor& actor = demoActor()) {
        return expectOk(m_ledger.grantStamps(StampGrantRequest{.brandId = StampLedger::brandId,
                                                               .branchId = actor.shopCd,
                                                               .orderNo = orderNo(actor.shopCd, at),
                                                               .hp = m_hp,
                                                               .count = count,
                                                               .memo = memo},
                                             actor, at));
    }

    // Finds the grant by rebuilding its order number, so grantedAt must be exactly the moment
    // passed to grant(), and the grant must be one of the demo shop's.
    void cancelGrant(const QDateTime& grantedAt, const QDateTime& at) {
        expectOk(m_ledger.cancelGrant(orderNo(DemoSeed::shopCd, grantedAt), {}, demoActor(), at));
    }

    LedgerOutcome use(const QString& cpnNo, const QDateTime& at) {
        // An empty number means that the grant before it issued no coupon, as can happen when more
        // stamps are needed per coupon. It is treated like a refusal by the ledger: an exception
        // when strict, a skipped step otherwise.
        if (cpnNo.isEmpty())
            return expectOk(LedgerOutcome::refusal(ResultCode::CouponNotFound));
        return expectOk(m_ledger.useCoupon(CouponUseRequest{.brandId = StampLedger::brandId,
                                                            .branchId = DemoSeed::shopCd,
                                                            .orderNo = orderNo(DemoSeed::shopCd, at),
                                                            .hp = m_hp,
                                                            .cpnNo = cpnNo},
                                           demoActor(), at));
    }

    static Actor demoActor() { return Actor{DemoSeed::userId, DemoSeed::shopCd}; }
    static Actor otherShopActor() { return Actor{QStringLiteral("hongdae01"), DemoSeed::otherShopCd}; }

    LedgerOutcome expectOk(const LedgerOutcome& outcome) const {
        if (outcome.code != ResultCode::Ok && m_strict)
            throw std::logic_error(("demo data refused: " + resultMessage(outcome.code)).toStdString());
        return outcome;
    }

private:
    StampLedger& m_ledger;
    QDateTime m_now;
    int m_offsetSeconds;
    QString m_hp;
    bool m_strict;
};

// The coupon a grant has just issued, if any.
QString issuedCoupon(const LedgerOutcome& grant) {
    return grant.issuedCouponNos.value(0);
}

} // namespace

DemoSeed::DemoSeed(BackofficeStore& store, StampLedger& ledger, const PasswordHasher& hasher)
    : m_store(store)
    , m_ledger(ledger)
    , m_hasher(hasher) {}

// False also when the demo account does not exist. The stored value is a hash, so the default
// password is verified against it, not compared.
bool DemoSeed::defaultPasswordInUse(const BackofficeStore& store) {
    const auto staff = store.staff(userId);
    return staff && PasswordHasher::verify(defaultPassword, staff->passwordHash);
}

void DemoSeed::run(const QString& demoPassword, const QDateTime& now) {
    m_store.transaction([&] {
        m_store.saveShop(ShopRow{shopCd, shopNm, StampLedger::brandId});
        m_store.saveShop(ShopRow{otherShopCd, otherShopNm, StampLedger::brandId});
        // Runs on every start of the seed, so an existing demo account gets the password passed in
        // this time.
        m_store.saveStaff(StaffRow{0, userId, shopCd, m_hasher.hash(demoPassword)});
        if (m_store.metaValue(seededKey).isEmpty()) {
            addMembers(now);
            // Written in the same transaction as the members, so the marker cannot remain without
            // them, nor they without it. A second run would otherwise insert the same phone
            // numbers again.
            m_store.setMetaValue(seededKey, KoreaTime::dateTimeText(now));
        }
        return true;
    });
}

void DemoSeed::addLongHistory(const QString& hp, qint64 spacingSeconds, int grants, int coupons, int index,
                              const QDateTime& now, bool strict) {
    HistoryWriter h(m_ledger, now, index, hp, strict);
    const Actor office = HistoryWriter::demoActor();
    const qint64 spacing = spacingSeconds;
    int couponsIssued = 0;
    for (int i = 0; i < grants; ++i) {
        const QDateTime at = h.secondsAgo(qint64(grants - i) * spacing);
        const bool cancelled = i % 100 == 50;
        const int count = cancelled ? 1 : (i % 2 == 0 ? 2 : 1);
        const LedgerOutcome granted = h.grant(at, count);
        if (cancelled) {
            h.cancelGrant(at, at.addSecs(300));
            continue;
        }
        if (granted.issuedCoupons == 0)
            continue;
        couponsIssued += granted.issuedCoupons;
        // Most coupons are used three days after issue; the rest lapse, or are still usable.
        const QDateTime useAt = at.addDays(3);
        if (couponsIssued % 10 < 7 && useAt < now)
            h.use(issuedCoupon(granted), useAt);
    }
    const qint64 mbrSn = m_store.memberByHp(hp)->mbrSn;
    for (qsizetype c = m_store.couponsOfMember(mbrSn).size(); c < coupons; ++c)
        h.expectOk(m_ledger.issueCoupon(mbrSn, QStringLiteral("장기 고객 감사 쿠폰"), office,
                                        h.moment(1, 0).addSecs(-c)));
}

void DemoSeed::addHugeMember(const QDateTime& now) {
    static const QString hugeKey = QStringLiteral("huge_member_seed");
    m_store.transaction([&] {
        if (m_store.metaValue(hugeKey).isEmpty()) {
            const LedgerSettings defaults;
            const bool strict = m_ledger.settings().stampsPerCoupon == defaults.stampsPerCoupon &&
                                m_ledger.settings().couponValidDays == defaults.couponValidDays;
            m_store.insertMember(MemberRow{.mbrSn = 0,
                                           .hp = hugeMemberHp,
                                           .joinType = QStringLiteral("APP"),
                                           .memo = {},
                                           .regDtime = KoreaTime::dateTimeText(now.addDays(-3650)),
                                           .regId = userId});
            // Four hours and a half apart: ten years of grants.
            addLongHistory(hugeMemberHp, 15768, 20000, 3000, 1000, now, strict);
            m_store.setMetaValue(hugeKey, KoreaTime::dateTimeText(now));
        }
        return true;
    });
}

void DemoSeed::addMembers(const QDateTime& now) {
    const LedgerSettings defaults;
    const bool strict = m_ledger.settings().stampsPerCoupon == defaults.stampsPerCoupon &&
                        m_ledger.settings().couponValidDays == defaults.couponValidDays;
    int index = 0;
    const auto addMember = [&](const QString& hp, int joinedDaysAgo) {
        m_store.insertMember(MemberRow{.mbrSn = 0,
                                       .hp = hp,
                                       .joinType = QStringLiteral("APP"),
                                       .memo = {},
                                       .regDtime = KoreaTime::dateTimeText(now.addDays(-joinedDaysAgo)),
                                       .regId = userId});
        return HistoryWriter(m_ledger, now, index++, hp, strict);
    };
    const Actor office = HistoryWriter::demoActor();

    // 1234: every coupon state, memos on issue and on issue cancellation, a cancelled grant.
    {
        const QString hp = QStringLiteral("01012341234");
        HistoryWriter h = addMember(hp, 120);
        h.grant(h.moment(95), 10, QStringLiteral("신규 가입 이벤트 적립")); // coupon lapsed long ago
        h.grant(h.moment(70), 4);
        h.use(issuedCoupon(h.grant(h.moment(68), 6)), h.moment(60));
        h.grant(h.moment(40), 3, QStringLiteral("중복 적립"));
        h.cancelGrant(h.moment(40), h.moment(40, 1));
        const auto mistake =
            h.expectOk(m_ledger.issueCoupon(m_store.memberByHp(hp)->mbrSn, {}, office, h.moment(30)));
        h.expectOk(m_ledger.cancelCouponIssue(mistake.confirmationNo, QStringLiteral("잘못 발급되어 취소"),
                                              office, h.moment(30, 1)));
        h.grant(h.moment(20), 10); // usable coupon
        h.grant(h.moment(12), 2);
        h.expectOk(m_ledger.issueCoupon(m_store.memberByHp(hp)->mbrSn, QStringLiteral("생일 축하 쿠폰 발급"),
                                        office, h.moment(10)));
        h.grant(h.moment(5), 8); // usable coupon from 2 + 8
        h.grant(h.moment(3), 10);
        h.cancelGrant(h.moment(3), h.moment(2)); // its coupon's issue is cancelled with it
        h.grant(h.moment(1), 7);
    }
    addMember(QStringLiteral("01098761234"), 3); // no history at all
    {
        HistoryWriter h = addMember(QStringLiteral("01024681234"), 30);
        h.grant(h.moment(14), 3);
    }
    {
        // A redemption cancelled again, and stamps of the other shop (the demo shop cannot cancel them).
        const QString hp = QStringLiteral("01055551234");
        HistoryWriter h = addMember(hp, 60);
        h.grant(h.moment(50), 5, QStringLiteral("홍대점 적립"), HistoryWriter::otherShopActor());
        const QString confNo = h.use(issuedCoupon(h.grant(h.moment(25), 5)), h.moment(20)).confirmationNo;
        h.expectOk(m_ledger.cancelCouponUse({}, confNo, office, h.moment(19)));
        h.grant(h.moment(8), 3, {}, HistoryWriter::otherShopActor());
    }
    {
        // A coupon in its last day, and one stamp short of the next coupon.
        HistoryWriter h = addMember(QStringLiteral("01033331234"), 40);
        h.grant(h.moment(29), 10);
        h.grant(h.moment(3), 9);
    }
    {
        const QString hp = QStringLiteral("01080801234");
        HistoryWriter h(m_ledger, now, index++, hp, strict);
        h.expectOk(m_ledger.addTempMember(hp, QStringLiteral("PC"), office, h.moment(2)));
        h.grant(h.moment(1), 1);
    }

    // 5678: the long history for performance work first.
    m_store.insertMember(MemberRow{.mbrSn = 0,
                                   .hp = QStringLiteral("01077775678"),
                                   .joinType = QStringLiteral("APP"),
                                   .memo = {},
                                   .regDtime = KoreaTime::dateTimeText(now.addDays(-720)),
                                   .regId = userId});
    addLongHistory(QStringLiteral("01077775678"), 30000, 2000, 300, index++, now, strict);
    {
        HistoryWriter h = addMember(QStringLiteral("01056785678"), 200);
        h.grant(h.moment(120), 10);
        h.grant(h.moment(80), 10);
        h.grant(h.moment(60), 4, QStringLiteral("주문 취소"));
        h.cancelGrant(h.moment(60), h.moment(60, 1));
    }
    {
        HistoryWriter h = addMember(QStringLiteral("01012125678"), 20);
        h.grant(h.moment(15), 20);
    }
    {
        HistoryWriter h = addMember(QStringLiteral("01090905678"), 10);
        h.grant(h.moment(6), 5);
    }

    // Twenty more members with short histories.
    for (int k = 0; k < 20; ++k) {
        const QString hp = QStringLiteral("010%1%2").arg(3000 + k * 41).arg(2001 + k * 97);
        HistoryWriter h = addMember(hp, 90 + k);
        for (int j = 0; j < k % 4; ++j)
            h.grant(h.moment(3 + j * 9 + k % 5), (k * 7 + j) % 5 + 1);
    }
}
