#pragma once

#include "app/models/member_detail.h"
#include "app/models/member_info.h"
#include "app/services/app_exception.h"
#include "app/services/failure_procedure.h"
#include "app/services/http_client.h"
#include "app/services/member_calls.h"
#include "app/services/result_envelope.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <type_traits>

// The client for members, stamps and coupons. It owns its HTTP client and the callback that
// ends the session when the server refuses the bearer token.
//
// Every call goes through exchange(): one row of the call table (member_calls.h) and one small
// function that builds the body and, for calls that return data, reads it:
//
//     QCoro::Task<void> MemberService::saveStamp(..., QString token) {
//         nlohmann::ordered_json body; ... // members in the order the server expects
//         return exchange(MemberCall::saveStamp, std::move(body), std::move(token));
//     }
//     QCoro::Task<QList<MemberInfo>> MemberService::searchMember(QString hp, QString token) {
//         return exchange<QList<MemberInfo>>(MemberCall::searchMember, body, token, &memberInfosOf);
//     }
class MemberService {
public:
    // Given the token of the call the server refused; the receiver decides whether that token is
    // still the session's. It must not throw and is not waited for.
    using UnauthorizedCallback = std::function<void(const QString& token)>;

    MemberService(std::unique_ptr<HttpClient> client, UnauthorizedCallback onUnauthorized);

    // The members whose number ends in `hp` (four digits), in the server's order.
    QCoro::Task<QList<MemberInfo>> searchMember(QString hp, QString token);
    // The detail of the member of a search row: its `cell` as `hp` and its `mbrSn`, unchanged.
    QCoro::Task<MemberDetail> getMemberDetail(QString hp, QString mbrSn, QString token);
    // Registers a temporary member by the full mobile number (eleven digits, no separators).
    QCoro::Task<void> addTempMember(QString hp, QString token);

    // The one way a member call reaches the server: POSTs `body` with its members in order to the
    // row's path with "Authorization: Bearer <token>", checks the result envelope when the row reads
    // it, then hands the accepted body to `read`. Every failure, `read`'s included, leaves as the
    // AppException of the failure procedure under the row's name and messages; a 401 first runs the
    // unauthorized callback with `token`. Nothing of the service is touched after the answer, so the
    // service may go while a call is in flight.
    template <typename Result>
    QCoro::Task<Result> exchange(MemberCall call, nlohmann::ordered_json body, QString token,
                                 std::function<Result(const HttpBody& body)> read);
    QCoro::Task<void> exchange(MemberCall call, nlohmann::ordered_json body, QString token);

private:
    // Out of the coroutine above, which stays small: its frame holds only what must cross the wait.
    static QList<QPair<QByteArray, QByteArray>> bearerHeader(const QString& token);
    static AppException failureOf(const MemberCallRow& row, std::exception_ptr error,
                                  std::shared_ptr<const UnauthorizedCallback> onUnauthorized, QString token);

    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<const UnauthorizedCallback> m_onUnauthorized;
};

template <typename Result>
QCoro::Task<Result> MemberService::exchange(MemberCall call, nlohmann::ordered_json body, QString token,
                                            std::function<Result(const HttpBody& body)> read) {
    const MemberCallRow& row = memberCallRow(call);
    const std::shared_ptr<HttpClient> client = m_client;
    const std::shared_ptr<const UnauthorizedCallback> onUnauthorized = m_onUnauthorized;
    std::exception_ptr failure;
    try {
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
    throw failureOf(row, failure, onUnauthorized, token);
}
