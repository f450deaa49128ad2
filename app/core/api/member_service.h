#pragma once

#include "app/core/api/app_exception.h"
#include "app/core/api/failure_procedure.h"
#include "app/core/api/http_client.h"
#include "app/core/api/member_calls.h"
#include "app/core/api/order_numbers.h"
#include "app/core/api/result_envelope.h"
#include "app/core/model/coupon_info.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"
#include "app/core/model/stamp_info.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <type_traits>

class Clock;

// The client for members, stamps and coupons. It owns its HTTP client and the callback that
// ends the session when the server refuses the bearer token.
//
// Every call goes through exchange(): one row of the call table (member_calls.h) and one small
// function that builds the body and, for calls that return data, reads it:
//
//     QCoro::Task<void> MemberService::cancelStamp(QString ordNo, QString token) {
//         nlohmann::ordered_json body; ... // members in the order the server expects
//         return exchange(MemberCall::cancelStamp, std::move(body), std::move(token));
//     }
//     QCoro::Task<QList<MemberInfo>> MemberService::searchMember(QString hp, QString token) {
//         return exchange<QList<MemberInfo>>(MemberCall::searchMember, body, token, &memberInfosOf);
//     }
//
// Grants and redemptions first make a new order number (which may wait for the clock's next second)
// and then build their bodies around it.
class MemberService {
public:
    // Given the token of the call the server refused; the receiver decides whether that token is
    // still the session's. It must not throw and is not waited for.
    using UnauthorizedCallback = std::function<void(const QString& token)>;

    // The clock's local time goes into the order numbers; without one, the system's.
    MemberService(std::unique_ptr<HttpClient> client, UnauthorizedCallback onUnauthorized,
                  std::shared_ptr<const Clock> clock = nullptr);

    // The members whose number ends in `hp` (four digits), in the server's order.
    QCoro::Task<QList<MemberInfo>> searchMember(QString hp, QString token);
    // The detail of the member of a search row: its `cell` as `hp` and its `mbrSn`, unchanged.
    QCoro::Task<MemberDetail> getMemberDetail(QString hp, QString mbrSn, QString token);
    // Registers a temporary member by the full mobile number (eleven digits, no separators).
    QCoro::Task<void> addTempMember(QString hp, QString token);

    // Grants `count` stamps to the member with phone `hp` at the shop `branchId`, booked as an order
    // of one line under a new order number (see OrderNumbers).
    QCoro::Task<void> saveStamp(int count, QString hp, QString branchId, QString token);
    // Cancels the stamp grant booked under the stamp's order number.
    QCoro::Task<void> cancelStamp(StampInfo stamp, QString token);
    QCoro::Task<void> cancelStamp(QString ordNo, QString token);
    // Redeems the coupon of the member with phone `hp` at the shop `branchId`, booked as an order of
    // one line under a new order number; the coupon goes by its number.
    QCoro::Task<void> useCoupon(CouponInfo coupon, QString hp, QString branchId, QString token);
    QCoro::Task<void> useCoupon(QString cpnNo, QString hp, QString branchId, QString token);
    // Cancels the coupon's redemption, named by its confirmation number.
    QCoro::Task<void> cancelCouponUse(CouponInfo coupon, QString token);
    QCoro::Task<void> cancelCouponUse(QString confNo, QString token);

    // The one way a member call reaches the server: POSTs `body` with its members in order to the
    // row's path with "Authorization: Bearer <token>", checks the result envelope when the row reads
    // it, then hands the accepted body (its JSON as bytes) to `read`. Every failure, `read`'s
    // included, leaves as the AppException of the failure procedure under the row's name and
    // messages; a 401 first runs the unauthorized callback with `token`. Nothing of the service is
    // touched after the answer, so the service may go while a call is in flight.
    template <typename Result>
    QCoro::Task<Result> exchange(MemberCall call, nlohmann::ordered_json body, QString token,
                                 std::function<Result(const HttpBody& body)> read);
    QCoro::Task<void> exchange(MemberCall call, nlohmann::ordered_json body, QString token);

private:
    // What an exchange needs of the service, held by the exchange itself, so that the service may go
    // while a call waits.
    struct Channel {
        std::shared_ptr<HttpClient> client;
        std::shared_ptr<const UnauthorizedCallback> onUnauthorized;
        // Tokens the server has refused (401): no further call goes out with one of them, so the
        // session is ended once, whatever else was about to be sent.
        std::shared_ptr<QSet<QString>> refusedTokens;
    };

    template <typename Result>
    static QCoro::Task<Result> send(Channel channel, MemberCall call, nlohmann::ordered_json body,
                                    QString token, std::function<Result(const HttpBody& body)> read);
    // A grant or a redemption: the body is made around a new order number, which may first wait for
    // the clock's next second.
    static QCoro::Task<void> sendOrder(Channel channel, std::shared_ptr<OrderNumbers> orderNumbers,
                                       MemberCall call, QString branchId, QString token,
                                       std::function<nlohmann::ordered_json(const QString& orderNo)> body);

    // A grant, a redemption or a cancellation: send() with one line in the log file for support, its
    // outcome and time under the call's name and `subject` (the shop and the order).
    static QCoro::Task<void> sendTransaction(Channel channel, MemberCall call, nlohmann::ordered_json body,
                                             QString token, QString subject);

    // Out of the coroutine above, which stays small: its frame holds only what must cross the wait.
    static QList<QPair<QByteArray, QByteArray>> bearerHeader(const QString& token);
    static AppException failureOf(const MemberCallRow& row, std::exception_ptr error, const Channel& channel,
                                  QString token);

    Channel channel() const { return {m_client, m_onUnauthorized, m_refusedTokens}; }

    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<const UnauthorizedCallback> m_onUnauthorized;
    std::shared_ptr<QSet<QString>> m_refusedTokens = std::make_shared<QSet<QString>>();
    std::shared_ptr<OrderNumbers> m_orderNumbers;
};

template <typename Result>
QCoro::Task<Result> MemberService::exchange(MemberCall call, nlohmann::ordered_json body, QString token,
                                            std::function<Result(const HttpBody& body)> read) {
    return send<Result>(channel(), call, std::move(body), std::move(token), std::move(read));
}

template <typename Result>
QCoro::Task<Result> MemberService::send(Channel channel, MemberCall call, nlohmann::ordered_json body,
                                        QString token, std::function<Result(const HttpBody& body)> read) {
    const MemberCallRow& row = memberCallRow(call);
    const std::shared_ptr<HttpClient> client = channel.client;
    std::exception_ptr failure;
    try {
        if (channel.refusedTokens->contains(token)) {
            // The session is being ended for this token already; nothing is sent with it.
            throw AppException(FailureMessages::sessionExpired);
        }
        const HttpResponse response = co_await client->post(row.path, std::move(body), bearerHeader(token));
        if (row.readsEnvelope) {
            checkResultEnvelope(response.body, row.refusalMessage, row.specialCode);
        }
        if constexpr (std::is_void_v<Result>) {
            if (read) {
                read(response.body);
            }
            co_return;
        } else {
            co_return read(response.body);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    throw failureOf(row, failure, channel, token);
}
