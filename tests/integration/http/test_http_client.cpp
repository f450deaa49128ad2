#include "app/core/api/http_client.h"
#include "app/core/model/parse_error.h"
#include "app/core/tasks/task_outcome.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <vector>

using namespace std::chrono_literals;

// Needed so that these types can be table columns, which pass through QVariant.
Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(HttpFailureKind)
Q_DECLARE_METATYPE(HttpBody::Kind)

namespace {

// Gives a copy of the HttpFailure held by the pointer, or nothing if the call had no error or a
// different one. Callers check the result first and print the real error text when it is empty.
std::optional<HttpFailure> httpFailureOf(const std::exception_ptr& error) {
    // Rethrowing a null exception_ptr is undefined behaviour, so a call that succeeded is sorted
    // out before the try.
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpFailure& failure) {
        return failure;
    } catch (...) {
        return std::nullopt;
    }
}

// The defaults of 5000 ms are long for loopback traffic and still below the 10000 ms the tests
// wait for an outcome. A limit that fires is therefore reported as a failure kind and not as a
// test that timed out.
HttpClientConfig configFor(QUrl baseUrl, std::chrono::milliseconds connectTimeout = 5000ms,
                           std::chrono::milliseconds receiveTimeout = 5000ms) {
    HttpClientConfig config = HttpClientConfig::defaults();
    config.baseUrl = std::move(baseUrl);
    config.connectTimeout = connectTimeout;
    config.receiveTimeout = receiveTimeout;
    return config;
}

// A listener whose accept queue is full: the kernel drops further connection attempts, so a client's
// connect hangs until its own limit runs out. Everything stays on the loopback interface.
class SaturatedListener {
public:
    SaturatedListener() {
        // Has to come before listen(), which is when the backlog size is applied.
        m_server.setListenBacklogSize(0);
        m_server.listen(QHostAddress::LocalHost, 0);
        // Qt stops taking connections out of the queue, so those the kernel completes stay there
        // and use up its places.
        m_server.pauseAccepting();
        // Filled until a connection no longer completes; the kernel's queue length is one more than
        // the backlog on Linux, but counting would tie the test to that.
        for (int i = 0; i < 8; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, m_server.serverPort());
            // Without an answer from the kernel this waits 500 ms and then reports false, which is
            // the sign that the queue is full. If all eight attempts connect, the listener is left
            // marked as not saturated.
            const bool connected = socket->waitForConnected(500);
            // Kept even when the attempt failed, so that the filling connections stay open for as
            // long as the listener is in use.
            m_fillers.push_back(std::move(socket));
            if (!connected) {
                m_saturated = true;
                break;
            }
        }
    }

    bool isSaturated() const { return m_saturated; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
    bool m_saturated = false;
};

// "[0,1,...]": a JSON text longer than any piece the client reads at once.
QByteArray longJsonArray(int count) {
    QByteArray text("[");
    // The comma goes before each number but the first: a count of 3 gives "[0,1,2]" and 0 gives
    // "[]". The 40000 used below makes 188890 digits, 39999 commas and 2 brackets, 228891 bytes in
    // all.
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + QByteArray::number(i);
    }
    return text + "]";
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

    std::shared_ptr<TaskOutcome<HttpResponse>> postTo(HttpClient& client,
                                                      QString path = QStringLiteral("/api/x")) {
        // Starts the call and returns at once. The shared outcome is filled in later, while the
        // test runs the event loop, and it can outlive the client.
        return startTask(client.post(std::move(path), nlohmann::ordered_json::object()));
    }

private slots:
    void answers_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<HttpBody::Kind>("bodyKind");
        QTest::addColumn<QString>("bodyText");

        using Kind = HttpBody::Kind;
        // The expected text has its members in alphabetical order because the decoded object sorts
        // them. The number 1 must not turn into 1.0, nor 1.5 lose its fraction.
        QTest::newRow("200 json keeps integer and fraction")
            << ScriptedReply::json(200, R"({"token":"abc","n":1,"f":1.5,"name":"김하나"})") << true
            << Kind::Json << R"({"f":1.5,"n":1,"name":"김하나","token":"abc"})";
        QTest::newRow("201 accepted") << ScriptedReply::json(201, "[1,2]") << true << Kind::Json << "[1,2]";
        // An empty body is reported as no body at all, even under a JSON content type, and is not
        // a parse error.
        QTest::newRow("200 empty json body") << ScriptedReply::json(200, "") << true << Kind::None << "";
        QTest::newRow("200 text/plain")
            << ScriptedReply::text(200, "안녕 ok") << true << Kind::Text << "안녕 ok";
        // The content type decides, not the look of the text: with none given, a body that would
        // parse as JSON stays text.
        QTest::newRow("200 without content type")
            << ScriptedReply::typed(200, "", R"({"a":1})") << true << Kind::Text << R"({"a":1})";
        // A "+json" suffix counts as JSON, and parameters after the semicolon don't get in the
        // way.
        QTest::newRow("problem+json with charset")
            << ScriptedReply::typed(200, "application/problem+json; charset=utf-8", R"({"a":1})") << true
            << Kind::Json << R"({"a":1})";
        QTest::newRow("text/json") << ScriptedReply::typed(200, "text/json", "true") << true << Kind::Json
                                   << "true";
        QTest::newRow("long json arriving in pieces")
            << ScriptedReply::trickle(200, "application/json", longJsonArray(40000), 5,
                                      std::chrono::milliseconds(10))
            << true << Kind::Json << QString::fromLatin1(longJsonArray(40000));
        QTest::newRow("upper-case json type")
            << ScriptedReply::typed(200, "APPLICATION/JSON;Charset=UTF-8", "null") << true << Kind::Json
            << "null";
        QTest::newRow("500 json") << ScriptedReply::json(500, R"({"message":"boom"})") << false << Kind::Json
                                  << R"({"message":"boom"})";
        QTest::newRow("401") << ScriptedReply::json(401, "") << false << Kind::None << "";
        // Qt files these under error codes that look like transport faults; the status decides.
        QTest::newRow("400") << ScriptedReply::json(400, R"({"error":"bad"})") << false << Kind::Json
                             << R"({"error":"bad"})";
        QTest::newRow("407") << ScriptedReply::text(407, "proxy") << false << Kind::Text << "proxy";
        QTest::newRow("418") << ScriptedReply::json(418, "{}") << false << Kind::Json << "{}";
        QTest::newRow("404 text") << ScriptedReply::text(404, "missing") << false << Kind::Text << "missing";
        // A refused answer whose JSON doesn't parse falls back to text, so the status and the body
        // both reach the caller. The same mistake under an accepted status is a ParseError.
        QTest::newRow("503 json type with html body")
            << ScriptedReply::json(503, "<html>down</html>") << false << Kind::Text << "<html>down</html>";
        // The redirect comes back as a refused status. The request count at the end of answers()
        // confirms that the Location was not fetched.
        QTest::newRow("302 is not followed")
            << ScriptedReply::json(302, "").withHeader("Location", "/api/elsewhere") << false << Kind::None
            << "";
    }
    void answers() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, accepted);
        QFETCH(HttpBody::Kind, bodyKind);
        QFETCH(QString, bodyText);

        ScriptedServer server;
        server.enqueue(reply);
        auto client = createHttpClient(configFor(server.baseUrl()));
        const auto outcome = postTo(*client);
        // Runs the event loop until the call ends. The client, the scripted server and the test
        // share this loop, so a blocking wait here would stop the exchange.
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);

        // An accepted answer arrives as the value and a refused one inside the failure. Both end
        // up in this variable, so the checks below serve either case.
        std::optional<HttpResponse> response = outcome->value;
        if (!accepted) {
            const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
            QVERIFY2(failure, qPrintable(outcome->errorText()));
            QCOMPARE(failure->kind(), HttpFailureKind::badResponse);
            QCOMPARE(failure->kindName(), QStringLiteral("badResponse"));
            response = failure->response();
        }
        QVERIFY2(response, qPrintable(outcome->errorText()));
        QCOMPARE(response->statusCode, reply.status);
        QCOMPARE(response->body.kind, bodyKind);
        QCOMPARE(response->body.toString(), bodyText);
        QCOMPARE(server.requests().size(), 1);
    }

    // An accepted JSON answer is handed over as its bytes, however long, in one buffer with the
    // padding the answer readers parse into; nothing of it is parsed by the client.
    void acceptedJsonComesAsPaddedBytes_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("accepted JSON") << ScriptedReply::json(200, R"({"a":[1,2.5,"김",null]})")
                                       << QByteArray(R"({"a":[1,2.5,"김",null]})");
        QTest::newRow("long accepted JSON arriving in pieces")
            << ScriptedReply::trickle(200, "application/json", longJsonArray(40000), 5,
                                      std::chrono::milliseconds(10))
            << longJsonArray(40000);
        QTest::newRow("accepted JSON cut short, for its reader to refuse")
            << ScriptedReply::json(200, R"({"a":[1,)") << QByteArray(R"({"a":[1,)");
    }
    void acceptedJsonComesAsPaddedBytes() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QByteArray, bytes);

        ScriptedServer server;
        server.enqueue(reply);
        auto client = createHttpClient(configFor(server.baseUrl()));
        const auto call = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(call->done, 10000);
        QVERIFY2(call->value, qPrintable(call->errorText()));
        const HttpBody& body = call->value->body;
        QCOMPARE(body.kind, HttpBody::Kind::Json);
        QCOMPARE(body.json.view(), QByteArrayView(bytes));
        QVERIFY(body.json.allocated() >= body.json.size() + 64);
    }

    void failures_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<HttpFailureKind>("kind");
        QTest::addColumn<int>("requestsReceived");
        // Whether the whole request had left: then the server's side of a write is unknown.
        QTest::addColumn<bool>("sent");

        using Kind = HttpFailureKind;
        QTest::newRow("refused connection") << "refused" << Kind::connectionError << 0 << false;
        // Received once: Qt's own re-send of a request the server hung up on is refused by the client.
        QTest::newRow("closed without an answer") << "close" << Kind::other << 1 << true;
        QTest::newRow("no answer begins") << "stall" << Kind::receiveTimeout << 1 << true;
        QTest::newRow("body stalls after the headers")
            << "headersThenStall" << Kind::receiveTimeout << 1 << true;
        // An accepted status is no answer when its body is cut short.
        QTest::newRow("accepted body cut short") << "headersThenClose" << Kind::other << 1 << true;
        QTest::newRow("connection never opens") << "saturated" << Kind::connectionTimeout << 0 << false;
    }
    void failures() {
        QFETCH(QString, scenario);
        QFETCH(HttpFailureKind, kind);
        QFETCH(int, requestsReceived);
        QFETCH(bool, sent);

        ScriptedServer server;
        // Spare answers, so that a second attempt would be answered and show up as a wrong kind.
        const auto spareAnswers = [&server] {
            server.enqueue(ScriptedReply::json(200, "{}"));
            server.enqueue(ScriptedReply::json(200, "{}"));
        };
        std::optional<SaturatedListener> saturated;
        QUrl url = server.baseUrl();
        auto connectTimeout = 5000ms;
        auto receiveTimeout = 5000ms;
        if (scenario == QLatin1String("refused")) {
            url = ScriptedServer::unusedUrl();
        } else if (scenario == QLatin1String("close")) {
            server.enqueue(ScriptedReply::close());
            spareAnswers();
        } else if (scenario == QLatin1String("stall")) {
            server.enqueue(ScriptedReply::stall());
            receiveTimeout = 300ms;
        } else if (scenario == QLatin1String("headersThenStall")) {
            server.enqueue(ScriptedReply::headersThenStall(200, "application/json", "{\"token\":\"ab"));
            receiveTimeout = 300ms;
        } else if (scenario == QLatin1String("headersThenClose")) {
            server.enqueue(ScriptedReply::headersThenClose(200, "application/json", "{\"token\":\"ab"));
            spareAnswers();
        } else if (scenario == QLatin1String("saturated")) {
            saturated.emplace();
            if (!saturated->isSaturated()) {
                QSKIP("this kernel kept accepting connections on a listener with a full backlog");
            }
            url = saturated->url();
            connectTimeout = 300ms;
        }

        auto client = createHttpClient(configFor(url, connectTimeout, receiveTimeout));
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
        QVERIFY2(failure, qPrintable(outcome->errorText()));
        QCOMPARE(failure->kind(), kind);
        QVERIFY(!failure->response());
        QVERIFY(failure->toString().startsWith(QStringLiteral("HttpFailure(%1): ").arg(failure->kindName())));
        QCOMPARE(server.requests().size(), requestsReceived);
        QCOMPARE(failure->requestSent(), sent);
    }

    // An answer is bounded in size, declared or not: past the bound the client stops reading (the
    // server, which makes its body as the client takes it, sends little more), holds none of the
    // excess, and the call fails as an answer of the wrong shape; a refused one keeps its status.
    void answersAreBoundedInSize_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("declared");
        QTest::newRow("400 MB accepted, declared") << 200 << true;
        QTest::newRow("400 MB accepted, undeclared") << 200 << false;
        QTest::newRow("400 MB refused, declared") << 500 << true;
        QTest::newRow("400 MB refused, undeclared") << 500 << false;
    }
    void answersAreBoundedInSize() {
        QFETCH(int, status);
        QFETCH(bool, declared);
        constexpr qint64 answerBytes = 400LL * 1024 * 1024;
        constexpr qint64 bound = HttpClientConfig::kMaxAnswerBytes;
        static_assert(bound > 6 * 1024 * 1024, "a long member's answer must fit");
        ScriptedServer server;
        server.enqueue(ScriptedReply::stream(status, "application/json", answerBytes, declared));
        auto client = createHttpClient(configFor(server.baseUrl()));
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 60000);
        if (status == 200) {
            QVERIFY2(outcome->failedWith<ParseError>(), qPrintable(outcome->errorText()));
            QVERIFY(outcome->errorText().contains(QString::number(bound)));
        } else {
            const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
            QVERIFY2(failure, qPrintable(outcome->errorText()));
            QCOMPARE(failure->kind(), HttpFailureKind::badResponse);
            QCOMPARE(failure->response()->statusCode, 500);
            QVERIFY(failure->response()->body.toString().size() < 200);
        }
        // A declared length is refused from the headers, an undeclared one at the bound; what the server
        // made beyond that waits in the kernel's socket buffers (a few MB each way on loopback).
        constexpr qint64 socketBuffers = 24 * 1024 * 1024;
        QVERIFY2(server.streamedBytes() < (declared ? socketBuffers : bound + socketBuffers),
                 qPrintable(QString::number(server.streamedBytes())));
    }

    // An answer trickled slower than it should come, every piece within the receive limit, still ends
    // at the whole-answer limit as a receive timeout, long before its last piece.
    void trickledAnswerEndsAtTheWholeLimit() {
        ScriptedServer server;
        server.enqueue(
            ScriptedReply::trickle(200, "application/json", QByteArray(40, ' ') + "{}", 40, 100ms));
        HttpClientConfig config = configFor(server.baseUrl(), 5000ms, 500ms);
        config.answerTimeout = 1000ms;
        auto client = createHttpClient(config);
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
        QVERIFY2(failure, qPrintable(outcome->errorText()));
        QCOMPARE(failure->kind(), HttpFailureKind::receiveTimeout);
        QVERIFY(failure->requestSent());
        QVERIFY2(failure->detail().contains(QStringLiteral("1000 ms")), qPrintable(failure->detail()));
    }

    // The production limits: 10 s to connect and to receive, 60 s for a whole answer, 32 MiB of body.
    void productionLimits() {
        const HttpClientConfig config = HttpClientConfig::defaults();
        QCOMPARE(config.connectTimeout, 10000ms);
        QCOMPARE(config.receiveTimeout, 10000ms);
        QCOMPARE(config.answerTimeout, 60000ms);
        QCOMPARE(config.maxAnswerBytes, 32LL * 1024 * 1024);
    }

    // A refused status is the server's answer even when its body is cut short.
    void refusedStatusCutShortIsStillTheServersAnswer() {
        ScriptedServer server;
        // The same early close as "headersThenClose" in failures(), but with a refused status, and
        // the kind changes from other to badResponse.
        server.enqueue(ScriptedReply::headersThenClose(503, "text/html", "<html>down"));
        auto client = createHttpClient(configFor(server.baseUrl()));
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
        QVERIFY2(failure, qPrintable(outcome->errorText()));
        QCOMPARE(failure->kind(), HttpFailureKind::badResponse);
        QCOMPARE(failure->response()->statusCode, 503);
    }

    // The receive limit is a limit on silence, not on the whole answer: every piece restarts it.
    void slowButSteadyBodyIsReceived() {
        ScriptedServer server;
        const QByteArray body = R"({"rows":["first","second","third","fourth","fifth","sixth"]})";
        // The pauses of 150 ms stay well below the 600 ms limit, while the answer as a whole takes
        // longer than 600 ms. A limit on the total time would fail this test.
        server.enqueue(ScriptedReply::trickle(200, "application/json", body, 10, 150ms));
        auto client = createHttpClient(configFor(server.baseUrl(), 5000ms, 600ms));
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QVERIFY2(outcome->value, qPrintable(outcome->errorText()));
        QCOMPARE(outcome->value->body.toString().toUtf8(), body);
    }

    void postSendsJsonBodyInOrderWithCallersHeaders() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, "{}").withHeader("Set-Cookie", "session=1; Path=/"));
        server.enqueue(ScriptedReply::json(200, "{}"));
        auto client = createHttpClient(configFor(server.baseUrl()));

        // ordered_json keeps the order of insertion. A plain nlohmann::json would sort the members
        // and put "count" first, and the byte comparison below would fail.
        nlohmann::ordered_json body;
        body["userid"] = "staff01";
        body["password"] = "p\"w 비번";
        body["count"] = 2;
        const auto first = startTask(
            client->post(QStringLiteral("/api/Auth/GetToken"), body, {{"Authorization", "Bearer t.o.k"}}));
        // The first call has to finish before the second starts. Otherwise its cookie might not
        // have arrived yet, and the check for a missing Cookie header would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(first->done, 10000);
        QVERIFY2(first->value, qPrintable(first->errorText()));
        const auto second = postTo(*client, QStringLiteral("/api/Member/SearchMember"));
        QTRY_VERIFY_WITH_TIMEOUT(second->done, 10000);
        QVERIFY2(second->value, qPrintable(second->errorText()));

        QCOMPARE(server.requests().size(), 2);
        const RecordedRequest& request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/Auth/GetToken"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t.o.k"));
        const QByteArray expectedBody = "{\"userid\":\"staff01\",\"password\":\"p\\\"w 비번\",\"count\":2}";
        QCOMPARE(request.body, expectedBody);
        // No cookie jar: what the first answer set is not sent back.
        QVERIFY(!server.requests().at(1).hasHeader("Cookie"));
        // Headers belong to the call they were passed to. The second call passed none, so the
        // token of the first must not reappear.
        QVERIFY(!server.requests().at(1).hasHeader("Authorization"));
        QCOMPARE(server.requests().at(1).body, QByteArray("{}"));
    }

    void getEncodesQueryAndKeepsTheBasePath() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        QUrl base = server.baseUrl();
        // The base path ends with a slash and the request path begins with one. They must join
        // with a single slash, and "/backoffice" must not be replaced.
        base.setPath(QStringLiteral("/backoffice/"));
        auto client = createHttpClient(configFor(base));

        // The value is full of characters with a meaning in a URL. If its "&" went out unescaped,
        // the server would read "platform" as "win 10" and see a separate item "x".
        const auto outcome =
            startTask(client->get(QStringLiteral("/api/Agent/GetAgentVersionInfo"),
                                  {{QStringLiteral("platform"), QStringLiteral("win 10&x=1+2/é")},
                                   {QStringLiteral("k"), QStringLiteral("v")}}));
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        QVERIFY2(outcome->value, qPrintable(outcome->errorText()));

        const RecordedRequest& request = server.requests().at(0);
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), QStringLiteral("/backoffice/api/Agent/GetAgentVersionInfo"));
        // Decoded fully before comparing, so the check is about the value that arrives and not
        // about one particular way of escaping it.
        QCOMPARE(request.query().queryItemValue(QStringLiteral("platform"), QUrl::FullyDecoded),
                 QStringLiteral("win 10&x=1+2/é"));
        QCOMPARE(request.query().queryItemValue(QStringLiteral("k")), QStringLiteral("v"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(request.body.isEmpty());
    }

    void destroyingTheClientFailsCallsInFlight() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::stall());
        auto client = createHttpClient(configFor(server.baseUrl()));
        const auto outcome = postTo(*client);
        // Waits until the server has the request, so that the call is truly in flight. Resetting
        // earlier could end it before it was even connected.
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);

        // The pending call must end with an error. If it were dropped silently, whoever awaits it
        // would never resume and "done" would stay false.
        client.reset();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
        const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
        QVERIFY2(failure, qPrintable(outcome->errorText()));
        QCOMPARE(failure->kind(), HttpFailureKind::other);
    }

    void tlsIsVerified_data() {
        QTest::addColumn<bool>("trustTestAuthority");
        // Same server and same certificate in both rows. The one difference is whether its
        // authority is added to the client, so the first row shows that the check is really made.
        QTest::newRow("unknown authority is refused") << false;
        QTest::newRow("authority added for the test") << true;
    }
    void tlsIsVerified() {
        QFETCH(bool, trustTestAuthority);
        if (!QSslSocket::supportsSsl()) {
            QSKIP("no TLS backend available");
        }
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QString error;
        const std::optional<ScriptedTlsIdentity> identity =
            ScriptedServer::generateTlsIdentity(directory.path(), &error);
        // Creating the certificates can fail for reasons outside the client, so the row is skipped
        // with the reported reason.
        if (!identity) {
            QSKIP(qPrintable(error));
        }

        ScriptedServer server;
        server.useTls(*identity);
        server.enqueue(ScriptedReply::json(200, R"({"ok":true})"));
        HttpClientConfig config = configFor(server.baseUrl());
        // useTls() has to come before baseUrl() is read. This check guards that order, because
        // over plain http the second row would pass without testing TLS.
        QCOMPARE(config.baseUrl.scheme(), QStringLiteral("https"));
        if (trustTestAuthority) {
            config.extraCaCertificates = {identity->authority};
        }
        auto client = createHttpClient(config);
        const auto outcome = postTo(*client);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);

        if (trustTestAuthority) {
            QVERIFY2(outcome->value, qPrintable(outcome->errorText()));
            QCOMPARE(outcome->value->body.toString(), QStringLiteral(R"({"ok":true})"));
            QCOMPARE(server.requests().size(), 1);
        } else {
            const std::optional<HttpFailure> failure = httpFailureOf(outcome->error);
            QVERIFY2(failure, qPrintable(outcome->errorText()));
            // A failed certificate check is reported as other, not as connectionError, since the
            // TCP connection did open. The handshake comes before any HTTP, so the server records
            // no request.
            QCOMPARE(failure->kind(), HttpFailureKind::other);
            QVERIFY(server.requests().isEmpty());
        }
    }
};

STAMPDESK_TEST_MAIN(TestHttpClient)
#include "test_http_client.moc"
