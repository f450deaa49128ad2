#include "back_office_ledger.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>

#include <cstdio>

namespace {

constexpr int callLimitMs = 30000;

QString text(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

int integer(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : -1;
}

} // namespace

BackOfficeLedger::BackOfficeLedger(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl)) {}

std::optional<nlohmann::json> BackOfficeLedger::post(const QString& path, const nlohmann::json& body) {
    QNetworkRequest request(m_baseUrl.resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!m_token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    }
    request.setTransferTimeout(callLimitMs);
    QNetworkReply* reply = m_network.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        loop.exec();
    }
    reply->deleteLater();
    const QByteArray bytes = reply->readAll();
    if (reply->error() != QNetworkReply::NoError) {
        std::fprintf(stderr, "back office %s: %s\n", qPrintable(path), qPrintable(reply->errorString()));
        return std::nullopt;
    }
    auto answer = nlohmann::json::parse(bytes.toStdString(), nullptr, false);
    if (!answer.is_object() || text(answer, "resultCd") != QLatin1String("0000")) {
        std::fprintf(stderr, "back office %s refused: %s\n", qPrintable(path), bytes.left(300).constData());
        return std::nullopt;
    }
    return answer;
}

bool BackOfficeLedger::signIn(const QString& userId, const QString& password) {
    m_token.clear();
    const auto answer = post(QStringLiteral("/api/Auth/GetToken"),
                             {{"userid", userId.toStdString()}, {"password", password.toStdString()}});
    if (answer) {
        m_token = text(*answer, "token");
    }
    return !m_token.isEmpty();
}

std::optional<MemberLedger> BackOfficeLedger::member(const QString& cell) {
    const auto found = post(QStringLiteral("/api/Member/SearchMember"),
                            {{"hp", cell.right(4).toStdString()}, {"mbrSn", ""}});
    if (!found) {
        return std::nullopt;
    }
    QString mbrSn;
    for (const auto& row : found->value("memberInfos", nlohmann::json::array())) {
        if (text(row, "cell") == cell) {
            mbrSn = text(row, "mbrSn");
        }
    }
    if (mbrSn.isEmpty()) {
        std::fprintf(stderr, "back office: no member %s\n", qPrintable(cell));
        return std::nullopt;
    }
    const auto detail = post(QStringLiteral("/api/Member/MemberDetailInfo"),
                             {{"hp", cell.toStdString()}, {"mbrsn", mbrSn.toStdString()}});
    if (!detail) {
        return std::nullopt;
    }
    MemberLedger ledger;
    ledger.stampCount = integer(*detail, "stampCount");
    ledger.couponCount = integer(*detail, "couponCount");
    for (const auto& row : detail->value("stampLists", nlohmann::json::array())) {
        ledger.grants.insert(text(row, "stP_CONF_NO"),
                             {text(row, "orD_NO"), integer(row, "reQ_STP"), text(row, "cncL_YN") == u'Y'});
    }
    for (const auto& row : detail->value("couponLists", nlohmann::json::array())) {
        ledger.coupons.insert(text(row, "cpN_NO"), {text(row, "cpN_STAT"), integer(row, "cpN_TRADE_CNT")});
    }
    return ledger;
}

bool BackOfficeLedger::addMemberWithCoupon(const QString& cell, const QString& orderNo) {
    return post(QStringLiteral("/api/Member/AddTempMember"),
                {{"hp", cell.toStdString()}, {"joinType", "PC"}}) &&
           post(QStringLiteral("/api/Stamp/StampSave"), {{"brand_id", "00000002"},
                                                         {"branch_id", "0101"},
                                                         {"order_no", orderNo.toStdString()},
                                                         {"hp", cell.toStdString()},
                                                         {"total_product_cnt", "10"}});
}

QStringList BackOfficeLedger::differences(const MemberLedger& before, const MemberLedger& after, int grants,
                                          const QString& coupon, int redemptions) {
    QStringList found;
    if (after.stampCount != before.stampCount) {
        found << QStringLiteral("usable stamps %1, were %2").arg(after.stampCount).arg(before.stampCount);
    }
    if (after.couponCount != before.couponCount) {
        found << QStringLiteral("usable coupons %1, were %2").arg(after.couponCount).arg(before.couponCount);
    }

    int newGrants = 0;
    QSet<QString> orderNumbers;
    for (auto it = after.grants.cbegin(); it != after.grants.cend(); ++it) {
        if (before.grants.contains(it.key())) {
            if (before.grants[it.key()].cancelled != it->cancelled) {
                found << QStringLiteral("the earlier grant %1 changed its cancellation").arg(it.key());
            }
            continue;
        }
        ++newGrants;
        orderNumbers.insert(it->orderNo);
        if (it->count != 1 || !it->cancelled) {
            found << QStringLiteral("grant %1: %2 stamps, %3")
                         .arg(it.key())
                         .arg(it->count)
                         .arg(it->cancelled ? QStringLiteral("cancelled") : QStringLiteral("not cancelled"));
        }
    }
    if (newGrants != grants) {
        found << QStringLiteral("%1 new grants booked, %2 made").arg(newGrants).arg(grants);
    }
    if (orderNumbers.size() != newGrants) {
        found << QStringLiteral("%1 order numbers for %2 grants").arg(orderNumbers.size()).arg(newGrants);
    }

    if (after.coupons.keys() != before.coupons.keys()) {
        found << QStringLiteral("%1 coupons, were %2").arg(after.coupons.size()).arg(before.coupons.size());
    }
    for (auto it = before.coupons.cbegin(); it != before.coupons.cend(); ++it) {
        const MemberLedger::Coupon now = after.coupons.value(it.key());
        const int expected = it->redemptions + (it.key() == coupon ? redemptions : 0);
        if (now.status != it->status || now.redemptions != expected) {
            found << QStringLiteral("coupon %1: %2 after %3 redemptions, was %4 after %5; %6 made")
                         .arg(it.key(), now.status)
                         .arg(now.redemptions)
                         .arg(it->status)
                         .arg(it->redemptions)
                         .arg(it.key() == coupon ? redemptions : 0);
        }
    }
    return found;
}
