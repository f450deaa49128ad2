#include "app/core/api/failure_procedure.h"
#include "app/core/api/http_client.h"
#include "app/core/model/parse_error.h"
#include "support/diagnostic_capture.h"
#include "support/test_main.h"

namespace {

HttpResponse jsonResponse(int status, const char* body) {
    HttpResponse response{status, {}};
    response.body.kind = HttpBody::Kind::Json;
    response.body.json = JsonBytes::copyOf(QByteArrayView(body));
    return response;
}

// The errors an exchange can end with, by name, so that the tables stay readable.
std::exception_ptr errorNamed(const QString& name) {
    // Each branch returns an exception_ptr without throwing, which is the form both functions
    // under test take. The texts matter where a row expects a log line, because they are repeated
    // there.
    if (name == QLatin1String("connectionTimeout")) {
        return std::make_exception_ptr(HttpFailure(
            HttpFailureKind::connectionTimeout, QStringLiteral("the request was not sent within 10000 ms")));
    }
    if (name == QLatin1String("receiveTimeout")) {
        return std::make_exception_ptr(HttpFailure(HttpFailureKind::receiveTimeout,
                                                   QStringLiteral("the server sent nothing for 10000 ms")));
    }
    if (name == QLatin1String("connectionError")) {
        return std::make_exception_ptr(
            HttpFailure(HttpFailureKind::connectionError, QStringLiteral("Connection refused")));
    }
    if (name == QLatin1String("other")) {
        return std::make_exception_ptr(
            HttpFailure(HttpFailureKind::other, QStringLiteral("Connection closed")));
    }
    if (name == QLatin1String("401")) {
        return std::make_exception_ptr(HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status 401"),
                                                   jsonResponse(401, R"({"message":"expired"})")));
    }
    if (name == QLatin1String("500")) {
        return std::make_exception_ptr(
            HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status 500"),
                        jsonResponse(500, R"({"resultMsg":"서버 점검","code":7})")));
    }
    // The response exists but its body is left at its default, unlike the connection failures
    // above, which carry no response at all.
    if (name == QLatin1String("502 without body")) {
        return std::make_exception_ptr(
            HttpFailure(HttpFailureKind::badResponse, QStringLiteral("status 502"), HttpResponse{502, {}}));
    }
    if (name == QLatin1String("AppException")) {
        return std::make_exception_ptr(AppException(QStringLiteral("이미 가입된 회원입니다.")));
    }
    if (name == QLatin1String("ParseError")) {
        return std::make_exception_ptr(ParseError("the response body is a JSON array, not an object"));
    }
    // The library's own type error is provoked by reading a string as an int. current_exception()
    // keeps the exception object alive after the handler ends, so it can be returned.
    if (name == QLatin1String("json type error")) {
        try {
            (void)nlohmann::json("0000").get<int>();
        } catch (...) {
            return std::current_exception();
        }
    }
    // An int has no what(), so this reaches the path that can only report "unknown error".
    if (name == QLatin1String("not a std::exception")) {
        return std::make_exception_ptr(42);
    }
    // A misspelt name in a table aborts the run instead of testing some other error. qFatal() does
    // not return, so the function needs no value here.
    qFatal("unknown error name %s", qPrintable(name));
}

} // namespace

class TestFailureProcedure : public QObject {
    Q_OBJECT

    DiagnosticCapture m_log;

private slots:
    void init() { m_log.clear(); }

    void memberCall_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("logsBody");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("signOuts");

        // Must stay identical to the text given to the policy in memberCall(). It is the fallback
        // the caller supplies for errors that have no message of their own.
        const QString unexpected = QStringLiteral("스탬프 적립 중 오류가 발생했습니다.");
        QTest::newRow("connect timeout")
            << "connectionTimeout" << true << "서버 응답 시간이 초과되었습니다." << QStringList() << 0;
        QTest::newRow("receive timeout")
            << "receiveTimeout" << true << "서버 응답 시간이 초과되었습니다." << QStringList() << 0;
        QTest::newRow("connection error")
            << "connectionError" << true << "서버에 연결할 수 없습니다. 네트워크를 확인해주세요."
            << QStringList() << 0;
        QTest::newRow("no response")
            << "other" << true << "서버 통신 중 오류가 발생했습니다."
            << QStringList{"MemberService.saveStamp other: HttpFailure(other): Connection closed"} << 0;
        // The expired session calls the sign-out hook once. Body logging is on in this row, yet
        // the log stays empty.
        QTest::newRow("401 signs out, body not logged")
            << "401" << true << "로그인이 만료되었습니다. 다시 로그인해주세요." << QStringList() << 1;
        // The members appear as "code", then "resultMsg", although errorNamed() writes them the
        // other way round, because the parsed object is sorted by name.
        QTest::newRow("500 with body logged")
            << "500" << true << "서버 오류가 발생했습니다. (500)"
            << QStringList{R"(MemberService.saveStamp response: {"code":7,"resultMsg":"서버 점검"})"} << 0;
        QTest::newRow("500 without body logging")
            << "500" << false << "서버 오류가 발생했습니다. (500)" << QStringList() << 0;
        // With logging on and no body, the line is still written and ends after "response: ".
        QTest::newRow("502 with no body") << "502 without body" << true << "서버 오류가 발생했습니다. (502)"
                                          << QStringList{"MemberService.saveStamp response: "} << 0;
        // An AppException already holds text meant for the user, so its message is kept, the
        // fallback is not used and nothing is logged.
        QTest::newRow("AppException passes through")
            << "AppException" << true << "이미 가입된 회원입니다." << QStringList() << 0;
        QTest::newRow("wrong shape")
            << "ParseError" << true << unexpected
            << QStringList{"MemberService.saveStamp error: the response body is a JSON array, not an object"}
            << 0;
        // The text after "error: " is written by nlohmann::json itself, so a change of its wording
        // in the library would fail this row.
        QTest::newRow("wrong JSON type")
            << "json type error" << false << unexpected
            << QStringList{"MemberService.saveStamp error: [json.exception.type_error.302] type must be "
                           "number, but is "
                           "string"}
            << 0;
        QTest::newRow("not a std::exception")
            << "not a std::exception" << true << unexpected
            << QStringList{"MemberService.saveStamp error: unknown error"} << 0;
    }
    void memberCall() {
        QFETCH(QString, error);
        QFETCH(bool, logsBody);
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        QFETCH(int, signOuts);

        int calls = 0;
        // The hook captures the counter by reference, which works because the policy is used and
        // dropped within this function.
        const FailurePolicy policy{QStringLiteral("saveStamp"),
                                   QStringLiteral("스탬프 적립 중 오류가 발생했습니다."), logsBody,
                                   [&calls] { ++calls; }};
        // The converted error is returned and not thrown, so message, log and sign-out count can
        // be checked side by side.
        const AppException result = toAppException(errorNamed(error), policy);

        QCOMPARE(result.message(), message);
        QCOMPARE(result.toString(), QStringLiteral("Exception: ") + message);
        // Comparing the complete list catches extra lines as well as missing ones.
        QCOMPARE(m_log.lines(), log);
        QCOMPARE(calls, signOuts);
    }

    void signIn_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");

        const QString unexpected = QStringLiteral("로그인 중 오류가 발생했습니다.");
        // During sign-in a 401 means wrong credentials. In memberCall() the same error means an
        // expired session.
        QTest::newRow("401 is wrong credentials")
            << "401"
            << "아이디 또는 비밀번호가 올바르지 않습니다." << QStringList();
        QTest::newRow("connect timeout") << "connectionTimeout"
                                         << "서버 응답 시간이 초과되었습니다." << QStringList();
        QTest::newRow("receive timeout") << "receiveTimeout"
                                         << "서버 응답 시간이 초과되었습니다." << QStringList();
        QTest::newRow("connection error")
            << "connectionError"
            << "서버에 연결할 수 없습니다. 네트워크를 확인해주세요." << QStringList();
        QTest::newRow("no response") << "other"
                                     << "서버 통신 중 오류가 발생했습니다."
                                     << QStringList{
                                            "AuthService.login other: HttpFailure(other): Connection closed"};
        // The 500 carries the same body as in the member call table, but sign-in does not log it.
        QTest::newRow("500") << "500"
                             << "서버 오류가 발생했습니다. (500)" << QStringList();
        QTest::newRow("wrong shape")
            << "ParseError" << unexpected
            << QStringList{"AuthService.login error: the response body is a JSON array, not an object"};
        // Sign-in does not expect this type: its text is replaced by the general message and goes
        // to the log, with the "Exception: " prefix that toString() adds.
        QTest::newRow("AppException is unexpected here")
            << "AppException" << unexpected
            << QStringList{"AuthService.login error: Exception: 이미 가입된 회원입니다."};
    }
    void signIn() {
        QFETCH(QString, error);
        QFETCH(QString, message);
        QFETCH(QStringList, log);

        // The conversion has to run before the log is compared, since it is what writes the line.
        QCOMPARE(loginFailureMessage(errorNamed(error)), message);
        QCOMPARE(m_log.lines(), log);
    }
};

STAMPDESK_TEST_MAIN(TestFailureProcedure)
#include "test_failure_procedure.moc"
