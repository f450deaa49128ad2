#pragma once

#include <QMap>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

// What the back office holds for one member, read through its own API (sign-in, search, detail) and not
// through the program, so that a benchmark can check the program's work against the books.
struct MemberLedger {
    struct Grant {
        QString orderNo;
        int count = 0;
        bool cancelled = false;
    };
    struct Coupon {
        QString status;      // cpN_STAT: "IF" issued, "UF" used, "IC" issue cancelled
        int redemptions = 0; // cpN_TRADE_CNT: every redemption counts, a cancelled one too
    };

    int stampCount = 0;
    int couponCount = 0;
    QMap<QString, Grant> grants;   // by stamp number
    QMap<QString, Coupon> coupons; // by coupon number
};

// A client of the back office's API of its own, signed in as the demo account.
class BackOfficeLedger {
public:
    explicit BackOfficeLedger(QUrl baseUrl);

    // Signs in; false (with the reason on standard error) when the back office refuses.
    bool signIn(const QString& userId, const QString& password);
    // The member with the full number `cell`, or nothing (the reason on standard error).
    std::optional<MemberLedger> member(const QString& cell);
    // Registers `cell` as a temporary member and grants it ten stamps under the order number
    // `orderNo`, which makes one coupon; false (the reason on standard error) when refused.
    bool addMemberWithCoupon(const QString& cell, const QString& orderNo);

    // The differences between what `before` and `after` hold and what `grants` grants of one stamp,
    // each cancelled, and `redemptions` redemptions of `coupon`, each cancelled, leave: one line each,
    // empty when the books agree.
    static QStringList differences(const MemberLedger& before, const MemberLedger& after, int grants,
                                   const QString& coupon, int redemptions);

private:
    std::optional<nlohmann::json> post(const QString& path, const nlohmann::json& body);

    QUrl m_baseUrl;
    QNetworkAccessManager m_network;
    QString m_token;
};
