#pragma once

#include "backoffice/ledger_records.h"
#include "backoffice/result_code.h"
#include "backoffice/session_tokens.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>
#include <variant>

class BackofficeStore;
class PasswordHasher;
class StampLedger;

struct VersionSettings {
    QString agentNm = QStringLiteral("windows_agent");
    QString latestVersion;
    QString downloadUrl;
};

// One request as the handlers see it: the decoded body (POST) or the query (GET), the session of a verified
// bearer token (protected calls only) and the moment the request is served.
struct ApiRequest {
    QJsonObject body;
    QUrlQuery query;
    std::optional<StaffSession> session;
    QDateTime now;
};

struct ApiReply {
    ApiReply(int status, QJsonObject body)
        : status(status)
        , body(std::move(body)) {}
    // An answer whose body is already JSON text: the long detail lists are written straight into bytes.
    static ApiReply encoded(int status, QByteArray json) {
        ApiReply reply(status, {});
        reply.encodedBody = std::move(json);
        return reply;
    }

    int status = 200;
    QJsonObject body;
    QByteArray encodedBody; // when set, sent instead of body
};

// A sign-in whose password is still to be checked (see BackofficeApi::beginSignIn).
struct PasswordCheck {
    QString password;
    QString storedHash; // the account's, or a decoy of the same cost when the id is unknown
    std::optional<StaffRow> staff;
};

// The nine calls of the back office, one handler each, from a decoded request to a status and a JSON body.
// Refusals of a call's own rules answer 200 with a resultCd other than "0000"; a body of the wrong shape
// answers 400; a wrong id or password 401.
class BackofficeApi {
public:
    BackofficeApi(BackofficeStore& store, StampLedger& ledger, const SessionTokens& tokens,
                  const PasswordHasher& hasher, VersionSettings version);

    // The session of a bearer token that is ours and unexpired and whose account still belongs to its shop.
    std::optional<StaffSession> authenticate(const QByteArray& authorization, const QDateTime& now) const;

    // Sign-in comes in two steps, so that the password check (PBKDF2, hundreds of milliseconds) can run away
    // from the event loop: the first refuses a malformed body or names the check to run, the second answers
    // once the check is done.
    std::variant<ApiReply, PasswordCheck> beginSignIn(const ApiRequest& request) const;
    ApiReply finishSignIn(const PasswordCheck& check, bool passwordMatches, const QDateTime& now) const;
    ApiReply searchMember(const ApiRequest& request);
    ApiReply memberDetailInfo(const ApiRequest& request);
    ApiReply addTempMember(const ApiRequest& request);
    ApiReply stampSave(const ApiRequest& request);
    ApiReply stampSaveCancel(const ApiRequest& request);
    ApiReply couponUse(const ApiRequest& request);
    ApiReply couponUseCancel(const ApiRequest& request);
    ApiReply agentVersionInfo(const ApiRequest& request);

    static ApiReply refusal(int status, ResultCode code);

private:
    BackofficeStore& m_store;
    StampLedger& m_ledger;
    const SessionTokens& m_tokens;
    VersionSettings m_version;
    // Checked when the id is unknown, so that a wrong id costs as long as a wrong password.
    QString m_decoyHash;
};
