#include "app/core/api/app_exception.h"
#include "app/core/api/version_service.h"
#include "app/core/model/parse_error.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/tasks/task_outcome.h"
#include "support/scripted_server.h"
#include "support/test_http_config.h"
#include "support/test_main.h"

namespace {

// Selects the branch of checks in getLatestVersionInfo() and so the meaning of the "expected"
// column.
enum class Outcome { answer, refused, unreadable };

// Returns before the call has ended; callers must wait on done, with the event loop running,
// before they read value or error.
std::shared_ptr<TaskOutcome<VersionInfo>> fetch(QUrl baseUrl) {
    // The service goes as soon as the call has started: the call keeps what it needs.
    VersionService service(testHttpConfig(std::move(baseUrl)));
    return startTask(service.getLatestVersionInfo());
}

// Rethrows to get at the exception's type. Anything but an AppException gives an empty string,
// which then fails the caller's comparison with a real sentence. The pointer must not be null, as
// std::rethrow_exception requires.
QString appMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException& exception) {
        return exception.message();
    } catch (...) {
        return {};
    }
}

} // namespace

// QVariant must know both types before addColumn() and QFETCH can carry them through the data
// table. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(Outcome)

class TestVersionService : public QObject {
    Q_OBJECT

    QStringList m_log;

private slots:
    // Qt Test runs this before every data row as well as every plain test, so no row sees the log
    // lines of another.
    void init() {
        m_log.clear();
        setDiagnosticSink([this](const QString& line) { m_log << line; });
    }
    // Takes away the lambda, which holds a pointer to this object, so it cannot be called once the
    // object has gone.
    void cleanup() { setDiagnosticSink({}); }

    void getLatestVersionInfo_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<Outcome>("outcome");
        // answer: the latestVer read; refused: the AppException's message; unreadable: a word of the
        // ParseError's text.
        QTest::addColumn<QString>("expected");

        QTest::newRow("0000 with latestVer")
            << ScriptedReply::json(200, R"({"agentNm":"windows_agent","latestVer":"2.0.2",)"
                                        R"("downloadUrl":"https://example.com/setup.exe","resultCd":"0000",)"
                                        R"("resultMsg":"정상 처리되었습니다."})")
            << Outcome::answer << "2.0.2";
        // A missing latestVer is still an answer, and the next row says the same of null.
        // Expecting "" covers both an empty and a null QString, because they compare equal.
        QTest::newRow("0000 without latestVer")
            << ScriptedReply::json(200, R"({"resultCd":"0000"})") << Outcome::answer << "";
        QTest::newRow("0000 with null latestVer")
            << ScriptedReply::json(200, R"({"resultCd":"0000","latestVer":null})") << Outcome::answer << "";
        QTest::newRow("JSON type with charset")
            << ScriptedReply::typed(200, "application/json; charset=utf-8",
                                    R"({"resultCd":"0000","latestVer":"2.0.1"})")
            << Outcome::answer << "2.0.1";
        QTest::newRow("other code with resultMsg")
            << ScriptedReply::json(200, R"({"resultCd":"1501","resultMsg":"등록되지 않은 에이전트입니다."})")
            << Outcome::refused << "등록되지 않은 에이전트입니다.";
        // From here three rows share the fallback sentence: it stands in when a refusal has an
        // empty resultMsg, no resultMsg, or no resultCd at all.
        QTest::newRow("other code with empty resultMsg")
            << ScriptedReply::json(200, R"({"resultCd":"9999","resultMsg":""})") << Outcome::refused
            << "버전 정보 조회에 실패했습니다.";
        // The code decides, not the presence of a version: latestVer is filled in here and the
        // call must still fail.
        QTest::newRow("other code without resultMsg")
            << ScriptedReply::json(200, R"({"resultCd":"9999","latestVer":"2.0.2"})") << Outcome::refused
            << "버전 정보 조회에 실패했습니다.";
        QTest::newRow("no resultCd") << ScriptedReply::json(200, R"({"latestVer":"2.0.2"})")
                                     << Outcome::refused << "버전 정보 조회에 실패했습니다.";
        // A wrong JSON type is an error and is not converted: 2.02 must not turn into the string
        // "2.02". The expected word is the field's name, which the error text has to contain.
        QTest::newRow("latestVer as a number")
            << ScriptedReply::json(200, R"({"resultCd":"0000","latestVer":2.02})") << Outcome::unreadable
            << "latestVer";
        QTest::newRow("resultCd as a number")
            << ScriptedReply::json(200, R"({"resultCd":0})") << Outcome::unreadable << "resultCd";
        QTest::newRow("agentNm as an object")
            << ScriptedReply::json(200, R"({"resultCd":"0000","agentNm":{}})") << Outcome::unreadable
            << "agentNm";
        QTest::newRow("body not an object")
            << ScriptedReply::json(200, R"(["2.0.2"])") << Outcome::unreadable << "array";
        QTest::newRow("text body") << ScriptedReply::text(200, "2.0.2") << Outcome::unreadable << "JSON";
        QTest::newRow("broken JSON") << ScriptedReply::json(200, R"({"resultCd":)") << Outcome::unreadable
                                     << "JSON";
        // An HTTP error status has a sentence of its own, different from the fallback for a bad
        // resultCd in a 200 reply. The 8500 in the body does not change it.
        QTest::newRow("500") << ScriptedReply::json(500, R"({"resultCd":"8500"})") << Outcome::refused
                             << "버전 정보 조회 중 오류가 발생했습니다.";
        QTest::newRow("401 is nothing special")
            << ScriptedReply::json(401, "{}") << Outcome::refused << "버전 정보 조회 중 오류가 발생했습니다.";
        QTest::newRow("404 with a page") << ScriptedReply::typed(404, "text/html", "<h1>Not Found</h1>")
                                         << Outcome::refused << "버전 정보 조회 중 오류가 발생했습니다.";
        QTest::newRow("closed without answer")
            << ScriptedReply::close() << Outcome::refused << "버전 정보 조회 중 오류가 발생했습니다.";
        QTest::newRow("stalled answer")
            << ScriptedReply::stall() << Outcome::refused << "서버 응답 시간이 초과되었습니다.";
        // The part of the body that arrives is broken JSON, yet the result must be the timeout
        // sentence, as for a reply that never starts, and not a ParseError.
        QTest::newRow("stalled body")
            << ScriptedReply::headersThenStall(200, "application/json", R"({"resultCd":)") << Outcome::refused
            << "서버 응답 시간이 초과되었습니다.";
    }
    void getLatestVersionInfo() {
        QFETCH(ScriptedReply, reply);
        QFETCH(Outcome, outcome);
        QFETCH(QString, expected);

        ScriptedServer server;
        // Qt may send a GET again on its own when a connection drops; that second try gets the same.
        server.enqueue(reply);
        server.enqueue(reply);
        const auto result = fetch(server.baseUrl());
        // The stalled rows end only when the client's own time limit runs out, so the limit in the
        // test configuration must stay below these 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);

        switch (outcome) {
        case Outcome::answer:
            // Checked before value is read, since a failed call has no value to look at. On
            // failure the test prints the error's text.
            QVERIFY2(!result->error, qPrintable(result->errorText()));
            QCOMPARE(result->value->latestVer, expected);
            QCOMPARE(result->value->resultCd, QStringLiteral("0000"));
            break;
        case Outcome::refused:
            QVERIFY2(result->failedWith<AppException>(), qPrintable(result->errorText()));
            // The whole sentence must match here, while the unreadable case only looks for a word
            // inside the error's text.
            QCOMPARE(appMessage(result->error), expected);
            break;
        case Outcome::unreadable:
            // Untranslated: the caller sees the type fault itself, not a Korean sentence.
            QVERIFY2(result->failedWith<ParseError>(), qPrintable(result->errorText()));
            QVERIFY2(result->errorText().contains(expected), qPrintable(result->errorText()));
            break;
        }

        // Guards first(), which needs a list that is not empty. These request checks run for the
        // failing rows too, so the request must be the same whatever the reply is.
        QVERIFY(!server.requests().isEmpty());
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.target, QByteArray("/api/Agent/GetAgentVersionInfo?agent_nm=windows_agent"));
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Authorization"));
        // No row may write a diagnostic line, not even one that fails; any lines found are printed
        // with the failure.
        QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join('\n')));
    }

    void answerKeepsEveryField() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(
            200,
            R"({"agentNm":"windows_agent","latestVer":"2.0.2","downloadUrl":"https://example.com/setup.exe",)"
            R"("resultCd":"0000","resultMsg":"정상 처리되었습니다."})"));
        const auto result = fetch(server.baseUrl());
        QTRY_VERIFY(result->done);
        QVERIFY2(!result->error, qPrintable(result->errorText()));
        // The values are given by position: version, download URL, result code, message.
        // Reordering the members of VersionInfo would break this. The reply's agentNm is not among
        // them.
        const VersionInfo expected{QStringLiteral("2.0.2"), QStringLiteral("https://example.com/setup.exe"),
                                   QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다.")};
        QCOMPARE(*result->value, expected);
    }

    void noServer() {
        // With nothing listening, the connection itself fails. That has its own sentence about the
        // network, unlike the "closed without answer" row, where a server takes the connection and
        // drops it.
        const auto result = fetch(ScriptedServer::unusedUrl());
        QTRY_VERIFY_WITH_TIMEOUT(result->done, 10000);
        QCOMPARE(appMessage(result->error),
                 QStringLiteral("서버에 연결할 수 없습니다. 네트워크를 확인해주세요."));
        QVERIFY(m_log.isEmpty());
    }
};

STAMPDESK_TEST_MAIN(TestVersionService)
#include "test_version_service.moc"
