#include "app/services/member_service.h"

MemberService::MemberService(std::unique_ptr<HttpClient> client, UnauthorizedCallback onUnauthorized)
    : m_client(std::move(client))
    , m_onUnauthorized(std::make_shared<const UnauthorizedCallback>(onUnauthorized ? std::move(onUnauthorized)
                                                                                   : [](const QString&) {})) {
}

QList<QPair<QByteArray, QByteArray>> MemberService::bearerHeader(const QString& token) {
    return {{QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token.toUtf8()}};
}

// The handler captures the shared callback and the token this call was sent with. A late refusal
// therefore reports that token, even if the session has a newer one by then.
AppException MemberService::failureOf(const MemberCallRow& row, std::exception_ptr error,
                                      std::shared_ptr<const UnauthorizedCallback> onUnauthorized,
                                      QString token) {
    const FailurePolicy policy{row.name, row.unexpectedMessage, row.logsBadResponseBody,
                               [onUnauthorized, token] { (*onUnauthorized)(token); }};
    return toAppException(std::move(error), policy);
}

// The empty function stands for "nothing to read": send<void>() tests it before calling. Success
// then means that neither the post nor the row's envelope check threw.
QCoro::Task<void> MemberService::exchange(MemberCall call, nlohmann::ordered_json body, QString token) {
    return exchange<void>(call, std::move(body), std::move(token), {});
}

QCoro::Task<QList<MemberInfo>> MemberService::searchMember(QString hp, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    // Present but empty: this request searches by hp alone.
    body["mbrSn"] = "";
    return exchange<QList<MemberInfo>>(
        MemberCall::searchMember, std::move(body), std::move(token),
        [](const HttpBody& answer) { return memberInfosFromJson(answer.json); });
}

QCoro::Task<MemberDetail> MemberService::getMemberDetail(QString hp, QString mbrSn, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    // Lower-case "s" here, unlike the search request and its rows.
    body["mbrsn"] = mbrSn.toStdString();
    return exchange<MemberDetail>(MemberCall::getMemberDetail, std::move(body), std::move(token),
                                  [](const HttpBody& answer) { return MemberDetail::fromJson(answer.json); });
}

QCoro::Task<void> MemberService::addTempMember(QString hp, QString token) {
    nlohmann::ordered_json body;
    body["hp"] = hp.toStdString();
    body["joinType"] = "PC";
    return exchange(MemberCall::addTempMember, std::move(body), std::move(token));
}
