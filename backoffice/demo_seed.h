#pragma once

#include <QDateTime>
#include <QString>

class BackofficeStore;
class PasswordHasher;
class StampLedger;

// The demo data of `--seed demo`: one shop with the staff account "demo", a second shop without accounts,
// and thirty members whose histories cover every row state the counter program shows (README.md lists
// them). The members are added once; the demo account's password is set on every run.
class DemoSeed {
public:
    static inline const QString userId = QStringLiteral("demo");
    static inline const QString defaultPassword = QStringLiteral("demo1234");
    static inline const QString shopCd = QStringLiteral("0101");
    static inline const QString shopNm = QStringLiteral("메이플로스트 강남점");
    static inline const QString otherShopCd = QStringLiteral("0102");
    static inline const QString otherShopNm = QStringLiteral("메이플로스트 홍대점");

    DemoSeed(BackofficeStore& store, StampLedger& ledger, const PasswordHasher& hasher);

    // The member of `--seed huge`, added beside the demo data: 20,000 stamp rows and 3,000 coupons,
    // a detail answer of about 6 MB, for performance work.
    static inline const QString hugeMemberHp = QStringLiteral("01020003000");

    // Histories are laid out backwards from now, so the coupons' states match the day of seeding.
    void run(const QString& demoPassword, const QDateTime& now);
    // The huge member, once (after run()).
    void addHugeMember(const QDateTime& now);

    // Whether the demo account exists and still opens with the documented default password.
    static bool defaultPasswordInUse(const BackofficeStore& store);

private:
    void addMembers(const QDateTime& now);
    // A member with `grants` stamp grants `spacingSeconds` apart up to now (a few of them cancelled;
    // most coupons they bring used three days later), then coupons issued by the office up to
    // `coupons` in all.
    void addLongHistory(const QString& hp, qint64 spacingSeconds, int grants, int coupons, int index,
                        const QDateTime& now, bool strict);

    BackofficeStore& m_store;
    StampLedger& m_ledger;
    const PasswordHasher& m_hasher;
};
