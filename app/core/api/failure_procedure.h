#pragma once

#include "app/core/api/app_exception.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// The one mapping from a failed server exchange to the sentence the user sees.

// What a failed exchange was, in the terms every mapping tests; the call-specific variants
// (member calls, sign-in, version check) map these kinds to their own sentences and lines.
struct ExchangeFailure {
    enum class Kind {
        timeout,     // connection or receive timeout
        connection,  // the connection could not be opened
        noResponse,  // any other client failure without an answer
        status,      // the server answered with a status outside 200 to 299
        application, // an AppException raised inside the exchange
        unexpected,  // anything else: wrong shape, wrong type, any other fault
    };

    Kind kind = Kind::unexpected;
    // timeout, connection, noResponse: whether the whole request had left before the failure.
    bool requestSent = false;
    // noResponse: "<client's failure type name>: <failure text>"; unexpected: the error's text.
    QString detail;
    // status only.
    int statusCode = 0;
    QString bodyText;
    // application only.
    std::optional<AppException> applicationError;
};

ExchangeFailure classifyExchangeFailure(std::exception_ptr error);

// How the member calls differ: their name (for diagnostic lines), the sentence for an unexpected
// fault, whether a refused answer's body is logged, and what a 401 starts (the sign-out).
struct FailurePolicy {
    QString operation;
    QString unexpectedMessage;
    bool logsBadResponseBody = false;
    // Started, not waited for; it must not throw.
    std::function<void()> onUnauthorized;
};

// Maps `error` (what the exchange threw) for a member call, in this order: client failures
// (timeouts, connection error, no answer, 401, any other status), an AppException (unchanged), then
// anything else as the unexpected fault. Writes the diagnostic lines "MemberService.<operation> ...".
// A failure without an answer after the request had left, and an answer that could not be read, leave
// the server's side unknown (AppException::outcomeUnknown); a refusal the server answered does not.
AppException toAppException(std::exception_ptr error, const FailurePolicy& policy);

// The sign-in variant: 401 first (wrong credentials, no sign-out), then the shared client messages,
// with its own unexpected-error sentence and "AuthService.login ..." diagnostic lines.
QString loginFailureMessage(std::exception_ptr error);

// The version check's variant: the shared timeout and connection sentences; every other client
// failure (any refused status, 401 included, or no answer at all) is `unexpectedMessage`. Writes no
// diagnostic line.
QString versionFailureMessage(std::exception_ptr error, const QString& unexpectedMessage);

// The shared sentences of the client failures.
namespace FailureMessages {
inline const QString timeout = QStringLiteral("서버 응답 시간이 초과되었습니다.");
inline const QString connection = QStringLiteral("서버에 연결할 수 없습니다. 네트워크를 확인해주세요.");
inline const QString noResponse = QStringLiteral("서버 통신 중 오류가 발생했습니다.");
inline const QString sessionExpired = QStringLiteral("로그인이 만료되었습니다. 다시 로그인해주세요.");
inline const QString wrongCredentials = QStringLiteral("아이디 또는 비밀번호가 올바르지 않습니다.");
inline const QString loginUnexpected = QStringLiteral("로그인 중 오류가 발생했습니다.");
QString serverStatus(int statusCode);
} // namespace FailureMessages
