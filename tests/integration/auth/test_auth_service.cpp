#include "app/core/api/auth_service.h"
#include "support/diagnostic_capture.h"
#include "support/memory_store.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "support/wait_for_value.h"

#include <QCoro/QCoroTask>

using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry values in a QVariant, so the reply type has to be declared as
// a metatype before it can be a table column.
Q_DECLARE_METATYPE(ScriptedReply)

class TestAuthService : public QObject {
    Q_OBJECT

    DiagnosticCapture m_log;

    // Builds a service around a real HTTP client with both network limits cut to 1000 ms, so a
    // stalled reply ends a test in about a second. The store limit stays at 3000 ms unless a test
    // passes its own.
    std::unique_ptr<AuthService>
    makeService(QUrl baseUrl, std::shared_ptr<MemoryStore> store = nullptr,
                std::chrono::milliseconds storeLimit = std::chrono::milliseconds(3000)) {
        HttpClientConfig config = HttpClientConfig::defaults();
        config.baseUrl = baseUrl;
        config.connectTimeout = 1000ms;
        config.receiveTimeout = 1000ms;
        // Tests that don't look at the store get a fresh one each time, so no credentials leak
        // from one case to another.
        if (!store) {
            store = std::make_shared<MemoryStore>();
        }
        return std::make_unique<AuthService>(store, createHttpClient(config), storeLimit);
    }

private slots:
    // Qt Test calls init() before each test function and again before each data row. Without the
    // clear, a line logged by one row would break the "no log line" check of the next.
    void init() { m_log.clear(); }

    void login_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logPrefix"); // empty: no log line

        // The extra "expires" field shows that unknown members don't disturb the login. The
        // message column is not compared for a successful row.
        QTest::newRow("token") << ScriptedReply::json(200, R"({"token":"abc.def.ghi","expires":1})") << true
                               << ""
                               << "";
        // An empty, a missing and a null token are treated alike: the login fails with a hint to
        // check the credentials, and nothing is logged. A token of the wrong type, further down,
        // is an unexpected error and is logged.
        QTest::newRow("empty token") << ScriptedReply::json(200, "{\"token\":\"\"}") << false
                                     << "아이디, 비밀번호를 확인해주세요."
                                     << "";
        QTest::newRow("missing token") << ScriptedReply::json(200, R"({"resultCd":"0000"})") << false
                                       << "아이디, 비밀번호를 확인해주세요."
                                       << "";
        QTest::newRow("null token") << ScriptedReply::json(200, R"({"token":null})") << false
                                    << "아이디, 비밀번호를 확인해주세요."
                                    << "";
        QTest::newRow("token not a string")
            << ScriptedReply::json(200, R"({"token":12})") << false << "로그인 중 오류가 발생했습니다."
            << "AuthService.login error: ";
        QTest::newRow("not an object")
            << ScriptedReply::json(200, R"(["abc"])") << false << "로그인 중 오류가 발생했습니다."
            << "AuthService.login error: ";
        QTest::newRow("text answer") << ScriptedReply::text(200, "token=abc") << false
                                     << "로그인 중 오류가 발생했습니다."
                                     << "AuthService.login error: ";
        // Refused statuses are mapped to a message without a log line. 401 has its own wording,
        // while the others put the status number in the text.
        QTest::newRow("401") << ScriptedReply::json(401, R"({"message":"no"})") << false
                             << "아이디 또는 비밀번호가 올바르지 않습니다."
                             << "";
        QTest::newRow("500") << ScriptedReply::json(500, "{}") << false << "서버 오류가 발생했습니다. (500)"
                             << "";
        // Statuses that Qt files under transport-looking error codes still read as the server's answer.
        QTest::newRow("400") << ScriptedReply::json(400, R"({"error":"bad"})") << false
                             << "서버 오류가 발생했습니다. (400)"
                             << "";
        QTest::newRow("404") << ScriptedReply::text(404, "missing") << false
                             << "서버 오류가 발생했습니다. (404)"
                             << "";
        QTest::newRow("407") << ScriptedReply::text(407, "proxy") << false
                             << "서버 오류가 발생했습니다. (407)"
                             << "";
        QTest::newRow("418") << ScriptedReply::json(418, "{}") << false << "서버 오류가 발생했습니다. (418)"
                             << "";
        QTest::newRow("503 with an HTML body")
            << ScriptedReply::json(503, "<html>down</html>") << false << "서버 오류가 발생했습니다. (503)"
            << "";
        // Both stalled rows run into the 1000 ms receive limit set in makeService(): one before
        // any header arrives, the other in the middle of the body.
        QTest::newRow("stalled answer")
            << ScriptedReply::stall() << false << "서버 응답 시간이 초과되었습니다."
            << "";
        QTest::newRow("stalled body") << ScriptedReply::headersThenStall(200, "application/json", "{\"tok")
                                      << false << "서버 응답 시간이 초과되었습니다."
                                      << "";
        // The prefix stops before the word that follows the method name, because this failure is
        // not logged under "error" like the rows with a malformed answer.
        QTest::newRow("closed without answer")
            << ScriptedReply::close() << false << "서버 통신 중 오류가 발생했습니다."
            << "AuthService.login ";
    }
    void login() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, success);
        QFETCH(QString, message);
        QFETCH(QString, logPrefix);

        ScriptedServer server;
        server.enqueue(reply);
        auto service = makeService(server.baseUrl());
        // The leading space in the id and the space inside the password are deliberate test data.
        // They must come back in userid() and appear in the request body unchanged, so trimming
        // either input would fail here.
        const LoginResult result =
            waitForValue(service->login(QStringLiteral(" staff01"), QStringLiteral("pw 1")));

        QCOMPARE(result.isSuccess(), success);
        if (success) {
            QCOMPARE(result.token(), std::optional<QString>("abc.def.ghi"));
            QCOMPARE(result.userid(), std::optional<QString>(" staff01"));
            QVERIFY(!result.errorMessage());
        } else {
            QCOMPARE(result.errorMessage(), std::optional<QString>(message));
            QVERIFY(!result.token());
        }
        // QCOMPARE leaves the function when it fails, so first() below is not reached with an
        // empty list. The count also shows that a failed login is not retried.
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), QStringLiteral("/api/Auth/GetToken"));
        // This compares raw bytes, so the order of the members matters as well as their values:
        // userid first, then password.
        QCOMPARE(request.body, QByteArray(R"({"userid":" staff01","password":"pw 1"})"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Authorization"));
        if (logPrefix.isEmpty()) {
            QVERIFY2(m_log.lines().isEmpty(), qPrintable(m_log.lines().join('\n')));
        } else {
            QCOMPARE(m_log.lines().size(), 1);
            QVERIFY2(m_log.lines().first().startsWith(logPrefix), qPrintable(m_log.lines().first()));
        }
        // Whatever the outcome, the password must not show up in a log line. For rows that log
        // nothing the loop has no work to do.
        for (const QString& line : m_log.lines()) {
            QVERIFY(!line.contains(QStringLiteral("pw 1")));
        }
    }

    void refusedConnection() {
        auto service = makeService(ScriptedServer::unusedUrl());
        const LoginResult result = waitForValue(service->login(QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(result.errorMessage(),
                 std::optional<QString>("서버에 연결할 수 없습니다. 네트워크를 확인해주세요."));
    }

    void emptyInputsSendNothing_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::newRow("empty id") << ""
                                  << "pw";
        QTest::newRow("empty password") << "id"
                                        << "";
    }
    void emptyInputsSendNothing() {
        QFETCH(QString, id);
        QFETCH(QString, password);
        ScriptedServer server;
        auto service = makeService(server.baseUrl());
        // No reply is queued. The empty request list below shows that the inputs are checked
        // before anything is sent, and not that the server turned them down.
        const LoginResult result = waitForValue(service->login(id, password));
        QCOMPARE(result.errorMessage(), std::optional<QString>("아이디와 비밀번호를 입력해주세요."));
        QVERIFY(server.requests().isEmpty());
    }

    void storeRoundTripAndClear() {
        auto store = std::make_shared<MemoryStore>();
        auto service = makeService(ScriptedServer::unusedUrl(), store);
        // QCoro::waitFor() runs an event loop until the task finishes, so each step is complete
        // before the next starts and the recorded order is fixed.
        QCoro::waitFor(service->saveCredentials(QStringLiteral("tok"), QStringLiteral("staff01")));
        QCOMPARE(QCoro::waitFor(service->getToken()), std::optional<QString>("tok"));
        QCOMPARE(QCoro::waitFor(service->getUserId()), std::optional<QString>("staff01"));
        QCoro::waitFor(service->clearCredentials());
        QCOMPARE(QCoro::waitFor(service->getToken()), std::nullopt);
        // The last "read jwt_token" comes after the removal: getToken() asks the store again and
        // does not answer from a remembered value.
        QCOMPARE(store->operations(),
                 QStringList({"write jwt_token", "write user_id", "read jwt_token", "read user_id",
                              "remove jwt_token", "remove user_id", "read jwt_token"}));
        QVERIFY(m_log.lines().isEmpty());
    }

    // A store that does not answer within the limit counts as empty; the late answer is dropped.
    void lateStoreReadsAsNothing() {
        auto store = std::make_shared<MemoryStore>();
        store->setValue(QStringLiteral("jwt_token"), QStringLiteral("tok"));
        store->hold(MemoryStore::Operation::Read);
        auto service = makeService(ScriptedServer::unusedUrl(), store, 200ms);
        // The store is holding its read, so this returns when the 200 ms limit passed above runs
        // out. With the default limit the test would wait 3000 ms.
        QCOMPARE(QCoro::waitFor(service->getToken()), std::nullopt);
        QCOMPARE(m_log.lines().size(), 1);
        QVERIFY2(m_log.lines().first().startsWith(QStringLiteral("AuthService.getToken error: ")),
                 qPrintable(m_log.lines().first()));
        store->release();
        // The held answer arrives after getToken() has already returned. Waiting for it keeps the
        // service and the store alive while it is delivered, so trouble caused by a late answer
        // would surface inside this test.
        QTRY_COMPARE(store->answered(), 1);
    }

    // Saving writes the token, then the user id; clearing deletes them in the same order. The first
    // failure skips the rest, is logged once, and the operation still completes.
    void failedStoreStepSkipsTheRest_data() {
        QTest::addColumn<bool>("save"); // else clear
        QTest::addColumn<QString>("failingKey");
        QTest::addColumn<QStringList>("operations");

        // The failing step is itself recorded, so a failed token write leaves one operation and a
        // failed user id write leaves two.
        QTest::newRow("save: token write fails") << true << "jwt_token" << QStringList{"write jwt_token"};
        QTest::newRow("save: user id write fails")
            << true << "user_id" << QStringList{"write jwt_token", "write user_id"};
        QTest::newRow("clear: token delete fails") << false << "jwt_token" << QStringList{"remove jwt_token"};
        QTest::newRow("clear: user id delete fails")
            << false << "user_id" << QStringList{"remove jwt_token", "remove user_id"};
    }
    void failedStoreStepSkipsTheRest() {
        QFETCH(bool, save);
        QFETCH(QString, failingKey);
        QFETCH(QStringList, operations);
        auto store = std::make_shared<MemoryStore>();
        store->failOn(save ? MemoryStore::Operation::Write : MemoryStore::Operation::Remove, failingKey,
                      QStringLiteral("locked"));
        auto service = makeService(ScriptedServer::unusedUrl(), store);
        if (save) {
            QCoro::waitFor(service->saveCredentials(QStringLiteral("tok"), QStringLiteral("staff01")));
        } else {
            QCoro::waitFor(service->clearCredentials());
        }
        QCOMPARE(store->operations(), operations);
        // The whole log is compared, so a second line would fail the test as well. For a save the
        // expected text is "AuthService.saveCredentials error: locked".
        QCOMPARE(m_log.lines(), QStringList{(save ? QStringLiteral("AuthService.saveCredentials error: ")
                                                  : QStringLiteral("AuthService.clearCredentials error: ")) +
                                            QStringLiteral("locked")});
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its generated moc code included in
// that same file, after the class.
STAMPDESK_TEST_MAIN(TestAuthService)
#include "test_auth_service.moc"
