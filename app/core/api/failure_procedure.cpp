#include "app/core/api/failure_procedure.h"

#include "app/core/api/http_client.h"
#include "app/core/support_log/diagnostics.h"

QString FailureMessages::serverStatus(int statusCode) {
    return QStringLiteral("서버 오류가 발생했습니다. (%1)").arg(statusCode);
}

ExchangeFailure classifyExchangeFailure(std::exception_ptr error) {
    ExchangeFailure failure;
    if (!error) {
        failure.detail = QStringLiteral("no error was given");
        return failure;
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure& http) {
        failure.requestSent = http.requestSent();
        switch (http.kind()) {
        case HttpFailureKind::connectionTimeout:
        case HttpFailureKind::receiveTimeout:
            failure.kind = ExchangeFailure::Kind::timeout;
            return failure;
        case HttpFailureKind::connectionError:
            failure.kind = ExchangeFailure::Kind::connection;
            return failure;
        case HttpFailureKind::badResponse:
        case HttpFailureKind::other:
            break;
        }
        if (!http.response()) {
            failure.kind = ExchangeFailure::Kind::noResponse;
            failure.detail = http.kindName() + QStringLiteral(": ") + http.toString();
            return failure;
        }
        failure.kind = ExchangeFailure::Kind::status;
        failure.statusCode = http.response()->statusCode;
        failure.bodyText = http.response()->body.toString();
    } catch (const AppException& application) {
        failure.kind = ExchangeFailure::Kind::application;
        failure.applicationError = application;
    } catch (const std::exception& other) {
        failure.detail = QString::fromUtf8(other.what());
    } catch (...) {
        failure.detail = QStringLiteral("unknown error");
    }
    return failure;
}

AppException toAppException(std::exception_ptr error, const FailurePolicy& policy) {
    const QString prefix = QStringLiteral("MemberService.") + policy.operation;
    ExchangeFailure failure = classifyExchangeFailure(std::move(error));
    const auto withoutAnswer = [&failure](const QString& message) {
        return failure.requestSent ? AppException::withUnknownOutcome(message) : AppException(message);
    };
    switch (failure.kind) {
    case ExchangeFailure::Kind::timeout:
        return withoutAnswer(FailureMessages::timeout);
    case ExchangeFailure::Kind::connection:
        return withoutAnswer(FailureMessages::connection);
    case ExchangeFailure::Kind::noResponse:
        logLine(prefix + QLatin1Char(' ') + failure.detail);
        return withoutAnswer(FailureMessages::noResponse);
    case ExchangeFailure::Kind::status:
        if (failure.statusCode == 401) {
            if (policy.onUnauthorized) {
                policy.onUnauthorized();
            }
            return AppException(FailureMessages::sessionExpired);
        }
        if (policy.logsBadResponseBody) {
            logLine(prefix + QStringLiteral(" response: ") + failure.bodyText);
        }
        return AppException(FailureMessages::serverStatus(failure.statusCode));
    case ExchangeFailure::Kind::application:
        return *failure.applicationError;
    case ExchangeFailure::Kind::unexpected:
        break;
    }
    logLine(prefix + QStringLiteral(" error: ") + failure.detail);
    // Whatever the server did with the request, its answer could not be read.
    return AppException::withUnknownOutcome(policy.unexpectedMessage);
}

QString loginFailureMessage(std::exception_ptr error) {
    const ExchangeFailure failure = classifyExchangeFailure(std::move(error));
    switch (failure.kind) {
    case ExchangeFailure::Kind::status:
        return failure.statusCode == 401 ? FailureMessages::wrongCredentials
                                         : FailureMessages::serverStatus(failure.statusCode);
    case ExchangeFailure::Kind::timeout:
        return FailureMessages::timeout;
    case ExchangeFailure::Kind::connection:
        return FailureMessages::connection;
    case ExchangeFailure::Kind::noResponse:
        logLine(QStringLiteral("AuthService.login ") + failure.detail);
        return FailureMessages::noResponse;
    case ExchangeFailure::Kind::application:
        logLine(QStringLiteral("AuthService.login error: ") + failure.applicationError->toString());
        return FailureMessages::loginUnexpected;
    case ExchangeFailure::Kind::unexpected:
        break;
    }
    logLine(QStringLiteral("AuthService.login error: ") + failure.detail);
    return FailureMessages::loginUnexpected;
}

QString versionFailureMessage(std::exception_ptr error, const QString& unexpectedMessage) {
    switch (classifyExchangeFailure(std::move(error)).kind) {
    case ExchangeFailure::Kind::timeout:
        return FailureMessages::timeout;
    case ExchangeFailure::Kind::connection:
        return FailureMessages::connection;
    case ExchangeFailure::Kind::noResponse:
    case ExchangeFailure::Kind::status:
    case ExchangeFailure::Kind::application:
    case ExchangeFailure::Kind::unexpected:
        break;
    }
    return unexpectedMessage;
}
