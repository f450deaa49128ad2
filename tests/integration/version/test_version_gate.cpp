#include "app/core/ports/version_query.h"
#include "app/core/startup/version_gate.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/tasks/task_outcome.h"
#include "support/backoffice_process.h"
#include "support/scripted_server.h"
#include "support/test_http_config.h"
#include "support/test_main.h"

namespace {

const QString kDownloadUrl = QStringLiteral("https://example.com/stampdesk/setup.exe");

// The version goes into the JSON text unescaped, so it must not contain quotes or backslashes.
QByteArray answerWith(const QByteArray& latestVer) {
    return R"({"agentNm":"windows_agent","latestVer":")" + latestVer + R"(","downloadUrl":")" +
           kDownloadUrl.toUtf8() + R"(","resultCd":"0000","resultMsg":"정상 처리되었습니다."})";
}

// The installed version as the program reads it, counting how often it was asked.
struct CountedVersion {
    // The part after the plus sign is not compared or shown: the decisions below expect 2.0.1 as
    // the current version. An empty optional stands for a version that could not be read.
    std::optional<QString> answer = QStringLiteral("2.0.1+2");
    // Shared with the query's function, so the test can read the count after the gate has taken
    // the query.
    std::shared_ptr<int> asked = std::make_shared<int>(0);

    std::shared_ptr<VersionQuery> query() const {
        // The answer is copied here, so a test that wants another one must set it before calling
        // query().
        return std::make_shared<VersionQuery>([answer = answer, asked = asked] {
            ++*asked;
            return answer;
        });
    }
};

using UpdateRequired = StartupDecision::UpdateRequired;

} // namespace

// QCOMPARE calls this to print both decisions when they differ. Qt Test frees the result with
// delete[], hence qstrdup.
char* toString(const StartupDecision& decision) {
    if (!decision.updateRequired) {
        return qstrdup("the application root");
    }
    const UpdateRequired& update = *decision.updateRequired;
    // Passing all three values to one arg() call fills the places in a single pass, so a percent
    // sequence inside the URL is not taken for a place marker.
    return qstrdup(qPrintable(QStringLiteral("update required: %1 -> %2, %3")
                                  .arg(update.currentVersion, update.latestVersion, update.downloadUrl)));
}

Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(StartupDecision)

class TestVersionGate : public QObject {
    Q_OBJECT

    QStringList m_log;

    // Runs the gate to its end and returns its decision. If it fails or never finishes, the caller
    // gets a decision that no test expects, so its own comparison fails too.
    StartupDecision runGate(QUrl baseUrl, std::shared_ptr<VersionQuery> query) {
        const auto outcome = startTask(runVersionGate(testHttpConfig(std::move(baseUrl)), std::move(query)));
        // On a timeout the QTRY macro executes a bare return, which is not allowed in a function
        // that returns a value. The lambda takes that return, so control goes on and the next
        // check must look at done again.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 20000); }();
        if (!outcome->done || outcome->error) {
            qWarning() << "the gate did not end normally:" << outcome->errorText();
            return StartupDecision{UpdateRequired{QStringLiteral("gate failed"), {}, {}}};
        }
        return *outcome->value;
    }

private slots:
    // Qt Test calls this before every test function and every data row, so lines from one row
    // never count in the next.
    void init() {
        m_log.clear();
        setDiagnosticSink([this](const QString& line) { m_log << line; });
    }
    // Runs after failed tests as well, and removes the sink, which holds a pointer to this object.
    void cleanup() { setDiagnosticSink({}); }

    void decides_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<StartupDecision>("expected");
        QTest::addColumn<QString>("line"); // empty: no diagnostic line
        // No update in the decision means that the application root is started.
        const StartupDecision normal;

        QTest::newRow("newer release")
            << ScriptedReply::json(200, answerWith("2.0.2"))
            << StartupDecision{UpdateRequired{QStringLiteral("2.0.1"), QStringLiteral("2.0.2"), kDownloadUrl}}
            << "";
        QTest::newRow("newer by number, not by text")
            << ScriptedReply::json(200, answerWith("2.0.10"))
            << StartupDecision{UpdateRequired{QStringLiteral("2.0.1"), QStringLiteral("2.0.10"),
                                              kDownloadUrl}}
            << "";
        QTest::newRow("same release") << ScriptedReply::json(200, answerWith("2.0.1")) << normal << "";
        QTest::newRow("older release") << ScriptedReply::json(200, answerWith("2.0.0")) << normal << "";
        QTest::newRow("empty latestVer") << ScriptedReply::json(200, answerWith("")) << normal << "";
        // Read as numbers, 2.1 would be newer than 2.0.1, yet a version without three parts starts
        // the application, and without a diagnostic line.
        QTest::newRow("two-part latestVer") << ScriptedReply::json(200, answerWith("2.1")) << normal << "";
        // The reply also names 9.0.0, far above the installed version, so the normal decision
        // shows that the result code outweighs the version field.
        QTest::newRow("code 9999")
            << ScriptedReply::json(200,
                                   R"({"resultCd":"9999","resultMsg":"점검 중입니다.","latestVer":"9.0.0"})")
            << normal << "Version check failed: Exception: 점검 중입니다.";
        QTest::newRow("code 9999 without message")
            << ScriptedReply::json(200, R"({"resultCd":"9999","latestVer":"9.0.0"})") << normal
            << "Version check failed: Exception: 버전 정보 조회에 실패했습니다.";
        QTest::newRow("500") << ScriptedReply::json(500, "{}") << normal
                             << "Version check failed: Exception: 버전 정보 조회 중 오류가 발생했습니다.";
        QTest::newRow("stalled") << ScriptedReply::stall() << normal
                                 << "Version check failed: Exception: 서버 응답 시간이 초과되었습니다.";
        // A value of the wrong JSON type is reported, unlike the empty and two-part strings above,
        // which pass silently.
        QTest::newRow("latestVer as a number")
            << ScriptedReply::json(200, R"({"resultCd":"0000","latestVer":2.02})") << normal
            << "Version check failed: \"latestVer\" is a JSON number, not a string";
    }
    void decides() {
        QFETCH(ScriptedReply, reply);
        QFETCH(StartupDecision, expected);
        QFETCH(QString, line);

        ScriptedServer server;
        server.enqueue(reply);
        CountedVersion version;
        QCOMPARE(runGate(server.baseUrl(), version.query()), expected);
        QCOMPARE(m_log, line.isEmpty() ? QStringList() : QStringList{line});
        QVERIFY(!server.requests().isEmpty());
        // A failed server call skips the version query.
        QCOMPARE(*version.asked, line.isEmpty() ? 1 : 0);
    }

    void serverDown() {
        CountedVersion version;
        QCOMPARE(runGate(ScriptedServer::unusedUrl(), version.query()), StartupDecision{});
        QCOMPARE(
            m_log,
            QStringList{QStringLiteral(
                "Version check failed: Exception: 서버에 연결할 수 없습니다. 네트워크를 확인해주세요.")});
        QCOMPARE(*version.asked, 0);
    }

    void unreadableInstalledVersion() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, answerWith("2.0.2")));
        CountedVersion version;
        // The server names 2.0.2, which would demand an update from 2.0.1; only the missing
        // installed version makes the decision normal.
        version.answer = std::nullopt;
        QCOMPARE(runGate(server.baseUrl(), version.query()), StartupDecision{});
        QCOMPARE(m_log, QStringList{
                            QStringLiteral("Version check failed: the installed version could not be read")});
        // Server first, then the version query.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(*version.asked, 1);
    }

    // The development back office answers the program's own version unless told otherwise.
    void developmentBackOffice_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("updateRequired");
        QTest::newRow("default") << QStringList() << false;
        QTest::newRow("newer latest version") << QStringList{"--latest-version", "2.0.2"} << true;
    }
    void developmentBackOffice() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, updateRequired);
        BackofficeProcess backoffice(arguments);
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));

        // The program's own version query, as the entry uses it.
        const StartupDecision decision = runGate(backoffice.baseUrl(), std::make_shared<VersionQuery>());
        // Has to come before the decision is looked at: a failed check also starts the
        // application, so the default row would pass even if the back office had not answered
        // properly.
        QVERIFY2(m_log.isEmpty(), qPrintable(m_log.join('\n')));
        QCOMPARE(decision.updateRequired.has_value(), updateRequired);
        if (updateRequired) {
            // Tied to the program's own version, which the real query reads. When that version
            // changes, this value must follow, and the latest version in the data row must stay
            // above it.
            QCOMPARE(decision.updateRequired->currentVersion, QStringLiteral("2.0.1"));
            QCOMPARE(decision.updateRequired->latestVersion, QStringLiteral("2.0.2"));
            QCOMPARE(decision.updateRequired->downloadUrl,
                     QStringLiteral("https://downloads.example.com/stampdesk/stampdesk-setup.exe"));
        }
    }
};

STAMPDESK_TEST_MAIN(TestVersionGate)
#include "test_version_gate.moc"
