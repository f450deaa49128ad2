#include "app/core/api/member_service.h"

#include "app/core/model/member_answers.h"
#include "app/core/support_log/diagnostics.h"

#include <QElapsedTimer>

namespace {

// The values of the order-shaped requests, as the back office knows them.
const std::string kBrandId = "00000002";
const std::string kStampProductCode = "99990001";
const std::string kStampProductName = "스탬프적립상품";
const std::string kCouponProductCode = "99990002";
const std::string kCouponProductName = "쿠폰사용상품";

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A sales order of one line at price zero: how the back office books grants and redemptions.
nlohmann::ordered_json orderBody(const QString& branchId, const QString& orderNo, const QString& barcodeNo,
                                 const QString& hp, int count, const std::string& code,
                                 const std::string& name) {
    nlohmann::ordered_json line;
    line["no"] = 0;
    line["code"] = code;
    line["name"] = name;
    line["price"] = 0;
    line["count"] = count;
    line["totalprice"] = 0;

    nlohmann::ordered_json body;
    body["brand_id"] = kBrandId;
    body["branch_id"] = utf8(branchId);
    body["pos_no"] = utf8(OrderNumbers::posNo);
    body["order_no"] = utf8(orderNo);
    body["conf_no"] = "";
    body["barcode_no"] = utf8(barcodeNo);
    body["hp"] = utf8(hp);
    body["total_product_cnt"] = std::to_string(count);
    body["total_price"] = "0";
    body["goods"] = nlohmann::ordered_json::array({std::move(line)});
    return body;
}

// The two cancellations name the earlier transaction by one of the two numbers.
nlohmann::ordered_json cancellationBody(const QString& orderNo, const QString& confNo) {
    nlohmann::ordered_json body;
    body["order_no"] = utf8(orderNo);
    body["conf_no"] = utf8(confNo);
    return body;
}

} // namespace

MemberService::MemberService(std::unique_ptr<HttpClient> client, UnauthorizedCallback onUnauthorized,
                             std::shared_ptr<const Clock> clock)
    : m_client(std::move(client))
    , m_onUnauthorized(std::make_shared<const UnauthorizedCallback>(onUnauthorized ? std::move(onUnauthorized)
                                                                                   : [](const QString&) {}))
    , m_orderNumbers(std::make_shared<OrderNumbers>(std::move(clock))) {}

QList<QPair<QByteArray, QByteArray>> MemberService::bearerHeader(const QString& token) {
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
}

AppException MemberService::failureOf(const MemberCallRow& row, std::exception_ptr error,
                                      const Channel& channel, QString token) {
    const FailurePolicy policy{
        row.name, row.unexpectedMessage, row.logsBadResponseBody,
        [onUnauthorized = channel.onUnauthorized, refused = channel.refusedTokens, token] {
            // Once: a second refusal of the same token (a call already on its
            // way) ends nothing more.
            if (!refused->contains(token)) {
                refused->insert(token);
                (*onUnauthorized)(token);
            }
        }};
    return toAppException(std::move(error), policy);
}

QCoro::Task<void> MemberService::exchange(MemberCall call, nlohmann::ordered_json body, QString token) {
    return exchange<void>(call, std::move(body), std::move(token), {});
}

QCoro::Task<QList<MemberInfo>> MemberService::searchMember(QString hp, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    body["mbrSn"] = "";
    return exchange<QList<MemberInfo>>(
        MemberCall::searchMember, std::move(body), std::move(token),
        [](const HttpBody& answer) { return readMemberInfos(jsonAnswer(answer)); });
}

QCoro::Task<MemberDetail> MemberService::getMemberDetail(QString hp, QString mbrSn, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    // Lower-case "s" here, unlike the search request and its rows.
    body["mbrsn"] = mbrSn.toStdString();
    // Straight from the answer's bytes to the records: a member's long history is never held as JSON.
    return exchange<MemberDetail>(
        MemberCall::getMemberDetail, std::move(body), std::move(token),
        [](const HttpBody& answer) { return readMemberDetail(jsonAnswer(answer)); });
}

QCoro::Task<void> MemberService::addTempMember(QString hp, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    body["joinType"] = "PC";
    return exchange(MemberCall::addTempMember, std::move(body), std::move(token));
}

QCoro::Task<void>
MemberService::sendOrder(Channel channel, std::shared_ptr<OrderNumbers> orderNumbers, MemberCall call,
                         QString branchId, QString token,
                         std::function<nlohmann::ordered_json(const QString& orderNo)> body) {
    const QString orderNo = co_await OrderNumbers::next(std::move(orderNumbers), branchId);
    co_await sendTransaction(std::move(channel), call, body(orderNo), std::move(token),
                             QStringLiteral("shop %1 order %2").arg(branchId, orderNo));
}

QCoro::Task<void> MemberService::sendTransaction(Channel channel, MemberCall call,
                                                 nlohmann::ordered_json body, QString token,
                                                 QString subject) {
    const QString name =
        QStringLiteral("MemberService.") + memberCallRow(call).name + QLatin1Char(' ') + subject;
    QElapsedTimer timer;
    timer.start();
    try {
        co_await send<void>(std::move(channel), call, std::move(body), std::move(token), {});
    } catch (const AppException& error) {
        logToFile(name + QStringLiteral(" failed in %1 ms: %2").arg(timer.elapsed()).arg(error.message()));
        throw;
    }
    logToFile(name + QStringLiteral(" succeeded in %1 ms").arg(timer.elapsed()));
}

QCoro::Task<void> MemberService::saveStamp(int count, QString hp, QString branchId, QString token) {
    return sendOrder(channel(), m_orderNumbers, MemberCall::saveStamp, branchId, std::move(token),
                     [count, hp, branchId](const QString& orderNo) {
                         return orderBody(branchId, orderNo, QString(), hp, count, kStampProductCode,
                                          kStampProductName);
                     });
}

QCoro::Task<void> MemberService::cancelStamp(QString ordNo, QString token) {
    return sendTransaction(channel(), MemberCall::cancelStamp, cancellationBody(ordNo, QString()),
                           std::move(token), QStringLiteral("order ") + ordNo);
}

QCoro::Task<void> MemberService::useCoupon(QString cpnNo, QString hp, QString branchId, QString token) {
    return sendOrder(channel(), m_orderNumbers, MemberCall::useCoupon, branchId, std::move(token),
                     [cpnNo, hp, branchId](const QString& orderNo) {
                         return orderBody(branchId, orderNo, cpnNo, hp, 1, kCouponProductCode,
                                          kCouponProductName);
                     });
}

QCoro::Task<void> MemberService::cancelCouponUse(QString confNo, QString token) {
    return sendTransaction(channel(), MemberCall::cancelCouponUse, cancellationBody(QString(), confNo),
                           std::move(token), QStringLiteral("confirmation ") + confNo);
}

QCoro::Task<void> MemberService::cancelStamp(StampInfo stamp, QString token) {
    return cancelStamp(stamp.ordNo, std::move(token));
}

QCoro::Task<void> MemberService::useCoupon(CouponInfo coupon, QString hp, QString branchId, QString token) {
    return useCoupon(coupon.cpnNo, std::move(hp), std::move(branchId), std::move(token));
}

QCoro::Task<void> MemberService::cancelCouponUse(CouponInfo coupon, QString token) {
    return cancelCouponUse(coupon.confNo, std::move(token));
}
