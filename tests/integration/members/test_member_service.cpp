#include "app/core/api/member_service.h"
#include "app/core/model/member_answers.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(MemberCall)

namespace {

// Compared byte for byte with the Authorization header and with the tokens the unauthorized
// callback receives. The test that goes through the container uses AppFixture::validToken()
// instead.
const QString kToken = QStringLiteral("header.payload.signature");

// 2025-03-01 09:05:07 on the computer's clock.
const QDateTime kOrderTime(QDate(2025, 3, 1), QTime(9, 5, 7));

// A clock that stands still and counts how often it was read.
class CountingClock final : public Clock {
public:
    explicit CountingClock(QDateTime now)
        : m_now(std::move(now)) {}

    QDateTime now() const override {
        // Counting the reads lets a test see that a waiting order has looked at the time again,
        // without relying on a sleep of a guessed length.
        ++m_reads;
        return m_now;
    }
    // The one way time moves here: until a test calls this, any number of reads gives the same
    // moment. It does not count as a read.
    void setNow(QDateTime now) { m_now = std::move(now); }
    int reads() const { return m_reads; }

private:
    QDateTime m_now;
    // Mutable because now() is const in the Clock interface, yet has to count.
    mutable int m_reads = 0;
};

// A member service against `baseUrl` that records the tokens its unauthorized callback is given.
struct MemberServiceFixture {
    // One entry for each run of the callback, so comparing the whole list shows the token and also
    // that it was handed on exactly once.
    QStringList refusedTokens;
    // Shared with the service, so a test can move the time while an order is waiting, and can
    // still do so after the service has been reset.
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>(kOrderTime);
    // Held by pointer so that a test can destroy the service in the middle of a call. As the last
    // member it is destroyed first, while the clock and the token list still exist.
    std::unique_ptr<MemberService> service;

    explicit MemberServiceFixture(QUrl baseUrl) {
        HttpClientConfig config = HttpClientConfig::defaults();
        config.baseUrl = std::move(baseUrl);
        // One second for either limit: a stalled reply then fails by the client's own timeout,
        // well before the ten seconds the tests wait for a call to end.
        config.connectTimeout = 1000ms;
        config.receiveTimeout = 1000ms;
        // The callback captures the fixture's address, so the fixture has to stay in place and
        // outlive calls in flight, including those that go on after service.reset().
        service = std::make_unique<MemberService>(
            createHttpClient(config), [this](const QString& token) { refusedTokens << token; }, clock);
    }

    // One of the four transaction calls by its name, with the arguments the tests expect in the bodies.
    std::shared_ptr<TaskOutcome<void>> startTransaction(const QString& call) {
        // The phone number and shop reappear literally in the bodies expected by
        // transactionBodies; change them together.
        const QString hp = QStringLiteral("01012345678");
        const QString shop = QStringLiteral("S1");
        if (call == "saveStamp") {
            // The 3 is sent in two forms, as the text "total_product_cnt":"3" and as the number
            // "count":3 in the goods row.
            return startTask(service->saveStamp(3, hp, shop, kToken));
        }
        // The rows as the member's detail holds them; each call sends only its number.
        StampInfo stamp;
        // Filled with a confirmation number and a stamp count that the expected cancelStamp body
        // does not contain: it carries ordNo and an empty conf_no. Sending the wrong field would
        // therefore show.
        stamp.stpConfNo = QStringLiteral("ST-1");
        stamp.ordNo = QStringLiteral("OS1000120250228173000");
        stamp.reqStp = 2;
        CouponInfo coupon;
        // The coupon's two numbers differ so that they cannot be mixed up unnoticed: useCoupon
        // sends cpnNo as barcode_no, cancelCouponUse sends confNo as conf_no.
        coupon.cpnNo = QStringLiteral("CPN-7731");
        coupon.cpnNm = QStringLiteral("아메리카노");
        coupon.confNo = QStringLiteral("CF-20250301-0042");
        if (call == "cancelStamp") {
            return startTask(service->cancelStamp(stamp, kToken));
        }
        if (call == "useCoupon") {
            return startTask(service->useCoupon(coupon, hp, shop, kToken));
        }
        if (call == "cancelCouponUse") {
            return startTask(service->cancelCouponUse(coupon, kToken));
        }
        // A misspelt name ends the program at once. qFatal does not return, so no return value is
        // needed after it.
        qFatal("no transaction call %s", qPrintable(call));
    }
};

// These names serve three purposes: the argument of startTransaction, the key into the sentences
// of transactionOutcomes_data, and the part after "MemberService." in a diagnostic line. A new
// name needs a branch and a sentence pair.
const QStringList kTransactions{QStringLiteral("saveStamp"), QStringLiteral("cancelStamp"),
                                QStringLiteral("useCoupon"), QStringLiteral("cancelCouponUse")};

// Spins the event loop until the task is done, which the calls need in order to make progress. The
// ten seconds are a ceiling for a hung call, not a delay: it returns soon after the task
// completes.
template <typename T> void finish(const std::shared_ptr<TaskOutcome<T>>& outcome) {
    QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
}

// Search rows and details in a short text form, so a table row can state what a call gave.
QString describe(const QList<MemberInfo>& members) {
    QStringList rows;
    for (const MemberInfo& member : members) {
        // The row {"cell":1} without mbrSn becomes "1/", so a missing field stays visible. Rows
        // keep the order of the list, and an empty list gives an empty text.
        rows << member.cell + u'/' + member.mbrSn;
    }
    return rows.join(u';');
}

QString describe(const MemberDetail& detail) {
    // Puts the counts the server stated beside the sizes of the lists really read. They may
    // differ: 3000 rows under "stampCount":3 give "3/0 stamps 3000 coupons 0".
    return QStringLiteral("%1/%2 stamps %3 coupons %4")
        .arg(detail.stampCount)
        .arg(detail.couponCount)
        .arg(detail.stampLists.size())
        .arg(detail.couponLists.size());
}

// A detail answer of `count` stamp rows, longer than any piece the client reads at once.
QByteArray longDetailAnswer(int count) {
    QByteArray body(R"({"stampCount":3,"stampLists":[)");
    for (int i = 0; i < count; ++i) {
        // The comma goes before each row but the first, so the list is valid JSON for any count,
        // zero included. Row 0 starts {"idx":0,"stP_CONF_NO":"ST0". The memo is multi-byte text,
        // so the end of a piece can fall inside a character.
        body += (i ? "," : "") + QByteArray(R"({"idx":)") + QByteArray::number(i) + R"(,"stP_CONF_NO":"ST)" +
                QByteArray::number(i) + R"(","memo":"스탬프 적립"})";
    }
    return body + "]}";
}

// The two calls that return data, started the same way, with what they gave in text form.
struct DataCall {
    // The two calls have different result types; wrapping them in functions lets one test body
    // handle both. Each function holds its own share of the outcome, which therefore lives as long
    // as the DataCall.
    std::function<bool()> done;
    std::function<QString()> errorText;
    // Empty for a failed call but also for a search without rows, so check errorText first.
    std::function<QString()> result;
};

// Any name other than "searchMember" starts the detail call, so a misspelt name in a table is not
// reported here.
DataCall startDataCall(MemberService& service, const QString& which) {
    if (which == u"searchMember") {
        auto call = startTask(service.searchMember(QStringLiteral("1234"), kToken));
        return {[call] { return call->done; }, [call] { return call->errorText(); },
                [call] { return call->value ? describe(*call->value) : QString(); }};
    }
    auto call =
        startTask(service.getMemberDetail(QStringLiteral("01012341234"), QStringLiteral("M1"), kToken));
    return {[call] { return call->done; }, [call] { return call->errorText(); },
            [call] { return call->value ? describe(*call->value) : QString(); }};
}

} // namespace

class TestMemberService : public QObject {
    Q_OBJECT

    DiagnosticCapture m_log;

    // No diagnostic line when `start` is empty, else exactly one that begins with it.
    void expectLog(const QString& start) const {
        // Joining the captured lines into the failure message shows what was written when nothing
        // should have been.
        if (start.isEmpty()) {
            QVERIFY2(m_log.lines().isEmpty(), qPrintable(m_log.lines().join('\n')));
        } else {
            // The size is compared first: a mismatch returns at once, so first() is not called on
            // an empty list.
            QCOMPARE(m_log.lines().size(), 1);
            QVERIFY2(m_log.lines().first().startsWith(start), qPrintable(m_log.lines().first()));
        }
    }

private slots:
    // Qt Test runs this before each data row as well as before each plain test, so a row sees just
    // its own lines.
    void init() { m_log.clear(); }

    // The bodies byte for byte, members in order: "mbrSn" always empty for the search, the detail's
    // "mbrsn" with a lower-case s.
    void dataCallsSendTheirBodiesWithTheBearerToken_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("searchMember")
            << "searchMember"
            << "/api/Member/SearchMember" << QByteArray(R"({"hp":"1234","mbrSn":""})");
        QTest::newRow("getMemberDetail")
            << "getMemberDetail"
            << "/api/Member/MemberDetailInfo" << QByteArray(R"({"hp":"01012341234","mbrsn":"M1"})");
    }
    void dataCallsSendTheirBodiesWithTheBearerToken() {
        QFETCH(QString, call);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        ScriptedServer server;
        // An empty object suits both calls: the search gives no rows and the detail gives zero
        // counts and empty lists. The error text must therefore be empty, and the row is about the
        // request alone.
        server.enqueue(ScriptedReply::json(200, "{}"));
        MemberServiceFixture f(server.baseUrl());
        const DataCall started = startDataCall(*f.service, call);
        QTRY_VERIFY_WITH_TIMEOUT(started.done(), 10000);
        QCOMPARE(started.errorText(), QString());
        // Exactly one request shows that nothing was sent twice; it also makes first() below
        // valid.
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), path);
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

    // What each answer gives: the rows or the detail, or the failure's sentence and the one
    // diagnostic line it writes. Neither call reads the envelope or logs a refused body.
    void dataCallOutcomes_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("result");  // the text form of what it gave, when it succeeds
        QTest::addColumn<QString>("message"); // the failure's sentence; empty when it succeeds
        QTest::addColumn<QString>("log");     // the start of the one diagnostic line, or empty

        const QString search = QStringLiteral("searchMember");
        const QString detail = QStringLiteral("getMemberDetail");
        const QString searchFault = QStringLiteral("회원 검색 중 오류가 발생했습니다.");
        const QString detailFault = QStringLiteral("회원 상세 조회 중 오류가 발생했습니다.");

        // Shows three rules at once: a result code of "9999" does not stop a search, a number
        // under cell is read as the text "1", and a missing mbrSn becomes empty.
        QTest::newRow("search rows in order, 9999 not read")
            << search
            << ScriptedReply::json(
                   200,
                   R"({"resultCd":"9999","memberInfos":[{"cell":"01012341234","mbrSn":"M1"},{"cell":1}]})")
            << "01012341234/M1;1/"
            << ""
            << "";
        // An absent list counts as no rows and succeeds. A list of another type, as in the next
        // row, is a fault.
        QTest::newRow("search without memberInfos")
            << search << ScriptedReply::json(200, R"({"resultCd":"0000"})") << ""
            << ""
            << "";
        QTest::newRow("search rows an object")
            << search << ScriptedReply::json(200, R"({"memberInfos":{"cell":"1"}})") << "" << searchFault
            << "MemberService.searchMember error: ";
        QTest::newRow("search row a text") << search << ScriptedReply::json(200, R"({"memberInfos":["1"]})")
                                           << "" << searchFault << "MemberService.searchMember error: ";
        QTest::newRow("search answered as text") << search << ScriptedReply::text(200, "ok") << ""
                                                 << searchFault << "MemberService.searchMember error: ";
        QTest::newRow("search empty JSON body") << search << ScriptedReply::json(200, "") << "" << searchFault
                                                << "MemberService.searchMember error: ";
        // The status decides before the body is looked at. The log column is empty although a body
        // came, unlike addTempMember, which logs the body of a refused status.
        QTest::newRow("search 500, body not logged")
            << search << ScriptedReply::json(500, R"({"resultMsg":"점검"})") << ""
            << "서버 오류가 발생했습니다. (500)"
            << "";
        // Ended by the fixture's one-second limit. A timeout has its own sentence and writes no
        // diagnostic line, whereas a connection closed without an answer is logged.
        QTest::newRow("search stalled") << search << ScriptedReply::stall() << ""
                                        << "서버 응답 시간이 초과되었습니다."
                                        << "";
        QTest::newRow("search closed without an answer") << search << ScriptedReply::close() << ""
                                                         << "서버 통신 중 오류가 발생했습니다."
                                                         << "MemberService.searchMember other: ";
        // A fraction is cut off, not rounded, so 2.9 gives 2. The code "0001" is not read, and the
        // list sizes 2 and 1 are independent of the stated counts 2 and 1.
        QTest::newRow("detail counts and lists, 2.9 gives 2")
            << detail
            << ScriptedReply::json(
                   200,
                   R"({"resultCd":"0001","stampCount":2.9,"couponCount":1,"stampLists":[{},{}],"couponLists":[{}]})")
            << "2/1 stamps 2 coupons 1"
            << ""
            << "";
        QTest::newRow("detail an empty object")
            << detail << ScriptedReply::json(200, "{}") << "0/0 stamps 0 coupons 0"
            << ""
            << "";
        // Counts are less lenient than the search's text fields: the text "3" is not converted but
        // fails the whole call.
        QTest::newRow("detail count a text") << detail << ScriptedReply::json(200, R"({"stampCount":"3"})")
                                             << "" << detailFault << "MemberService.getMemberDetail error: ";
        QTest::newRow("detail a text under idx")
            << detail << ScriptedReply::json(200, R"({"stampLists":[{"idx":"1"}]})") << "" << detailFault
            << "MemberService.getMemberDetail error: ";
        QTest::newRow("detail a coupon row that is an array")
            << detail << ScriptedReply::json(200, R"({"couponLists":[[]]})") << "" << detailFault
            << "MemberService.getMemberDetail error: ";
        QTest::newRow("detail body an array") << detail << ScriptedReply::json(200, "[]") << "" << detailFault
                                              << "MemberService.getMemberDetail error: ";
        // The rows are read while the answer is parsed; a row at fault fails the call once the answer
        // has ended without giving its list again.
        QTest::newRow("detail a row at fault mid-answer")
            << detail
            << ScriptedReply::json(200, R"({"stampCount":1,"stampLists":[{"idx":1},{"idx":"2"},{"idx":3}]})")
            << "" << detailFault << R"(MemberService.getMemberDetail error: "idx" is string)";
        // The later list replaces the earlier one together with its fault, so the result holds the
        // single row of the second list and the count between them.
        QTest::newRow("detail a list at fault given again")
            << detail
            << ScriptedReply::json(200, R"({"stampLists":[{"idx":"2"}],"stampCount":1,"stampLists":[{}]})")
            << "1/0 stamps 1 coupons 0"
            << ""
            << "";
        // The answer stops before its list and object are closed. The row already read is not
        // handed out; the call fails with the message for invalid JSON.
        QTest::newRow("detail not valid JSON")
            << detail << ScriptedReply::json(200, R"({"stampLists":[{"idx":1})") << "" << detailFault
            << "MemberService.getMemberDetail error: the response body is not valid JSON";
        QTest::newRow("detail answered as text") << detail << ScriptedReply::text(200, "ok") << ""
                                                 << detailFault << "MemberService.getMemberDetail error: ";
        // Matching 3000 rows exactly shows that none is lost or read twice where one piece ends
        // and the next begins.
        QTest::newRow("detail a long answer arriving in pieces")
            << detail
            << ScriptedReply::trickle(200, "application/json", longDetailAnswer(3000), 6,
                                      std::chrono::milliseconds(10))
            << "3/0 stamps 3000 coupons 0"
            << ""
            << "";
        QTest::newRow("detail 404") << detail << ScriptedReply::json(404, "{}") << ""
                                    << "서버 오류가 발생했습니다. (404)"
                                    << "";
        QTest::newRow("detail closed without an answer") << detail << ScriptedReply::close() << ""
                                                         << "서버 통신 중 오류가 발생했습니다."
                                                         << "MemberService.getMemberDetail other: ";
    }
    void dataCallOutcomes() {
        QFETCH(QString, call);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(QString, log);
        ScriptedServer server;
        server.enqueue(reply);
        MemberServiceFixture f(server.baseUrl());
        const DataCall started = startDataCall(*f.service, call);
        QTRY_VERIFY_WITH_TIMEOUT(started.done(), 10000);
        // An empty message can stand for success here because no failure in this table has an
        // empty sentence. addTempMember does have one, hence its separate column.
        if (message.isEmpty()) {
            QCOMPARE(started.errorText(), QString());
            QCOMPARE(started.result(), result);
        } else {
            QCOMPARE(started.errorText(), QStringLiteral("Exception: ") + message);
        }
        expectLog(log);
        // None of these replies is a 401, so the callback must stay unused; timeouts and server
        // errors must not end the session.
        QVERIFY(f.refusedTokens.isEmpty());
    }

    // A 401 on either call, through the program's own service: the session ends with the expiry
    // flag, and the call fails with the expiry sentence.
    void unauthorizedDataCallSignsOutWithTheExpiryFlag_data() {
        QTest::addColumn<QString>("call");
        QTest::newRow("searchMember") << "searchMember";
        QTest::newRow("getMemberDetail") << "getMemberDetail";
    }
    void unauthorizedDataCallSignsOutWithTheExpiryFlag() {
        QFETCH(QString, call);
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(401, "{}"));
        AppFixture fixture;
        const QString token = AppFixture::validToken();
        // The session is stored before the container is made, so the container can start from it
        // and no sign-in request is needed. The server has a single reply queued, the 401.
        fixture.storeSession(token);
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        // The call may start only once the session has been restored: without an authenticated
        // state there would be nothing for the 401 to end.
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);

        MemberService& service = *container->memberServiceProvider();
        // The outcomes have different types, so there is a pointer for each call; exactly one of
        // them is set, and the comparison below picks it.
        std::shared_ptr<TaskOutcome<QList<MemberInfo>>> search;
        std::shared_ptr<TaskOutcome<MemberDetail>> detail;
        if (call == u"searchMember") {
            search = startTask(service.searchMember(QStringLiteral("1234"), token));
            finish(search);
        } else {
            detail = startTask(
                service.getMemberDetail(QStringLiteral("01012341234"), QStringLiteral("M1"), token));
            finish(detail);
        }
        QCOMPARE(search ? search->errorText() : detail->errorText(),
                 QStringLiteral("Exception: 로그인이 만료되었습니다. 다시 로그인해주세요."));
        // Polled instead of compared once, since the sign-out need not be over at the moment the
        // call itself has failed.
        QTRY_COMPARE(auth->state().status, AuthStatus::unauthenticated);
        QVERIFY(auth->state().sessionExpired);
        QCOMPARE(server.requests().first().header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
    }

    void addTempMemberSendsTheNumberWithTheBearerToken() {
        ScriptedServer server;
        // The message beside "0000" must have no effect: the call succeeds and no diagnostic line
        // is written.
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000","resultMsg":"등록"})"));
        MemberServiceFixture f(server.baseUrl());
        auto call = startTask(f.service->addTempMember(QStringLiteral("01012345678"), kToken));
        finish(call);
        QCOMPARE(call->errorText(), QString());
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), QStringLiteral("/api/Member/AddTempMember"));
        // Compared as bytes, so the order of the members matters too. joinType is not an argument
        // of the call; the service adds it.
        QCOMPARE(request.body, QByteArray(R"({"hp":"01012345678","joinType":"PC"})"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(m_log.lines().isEmpty());
    }

    void addTempMemberOutcomes_data() {
        QTest::addColumn<ScriptedReply>("reply");
        // Success needs its own column, because a refusal with an empty resultMsg fails with an
        // empty sentence and would otherwise look like a success.
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("log"); // the start of the one diagnostic line, or empty

        const QString unexpected = QStringLiteral("회원 등록 중 오류가 발생했습니다.");
        QTest::newRow("0000 whatever the message")
            << ScriptedReply::json(200, R"({"resultCd":"0000","resultMsg":"실패"})") << false << ""
            << "";
        // For this call "9999" has a fixed sentence that wins over the server's text. The
        // transactions treat the same code as an ordinary refusal.
        QTest::newRow("9999 is an existing member whatever the message")
            << ScriptedReply::json(200, R"({"resultCd":"9999","resultMsg":"중복"})") << true
            << "이미 가입된 회원입니다."
            << "";
        QTest::newRow("refusal with the server's message")
            << ScriptedReply::json(200, R"({"resultCd":"0001","resultMsg":"번호 오류"})") << true
            << "번호 오류"
            << "";
        QTest::newRow("refusal with an empty message")
            << ScriptedReply::json(200, R"({"resultCd":"0001","resultMsg":""})") << true << ""
            << "";
        QTest::newRow("refusal without a message")
            << ScriptedReply::json(200, R"({"resultCd":"0001"})") << true << "회원 등록에 실패했습니다."
            << "";
        QTest::newRow("no result code")
            << ScriptedReply::json(200, "{}") << true << "회원 등록에 실패했습니다."
            << "";
        // The number 0 is not taken for the text "0000": the answer counts as unreadable, so the
        // user gets the unexpected-error sentence and the cause goes to the log.
        QTest::newRow("result code as a number") << ScriptedReply::json(200, R"({"resultCd":0})") << true
                                                 << unexpected << "MemberService.addTempMember error: ";
        QTest::newRow("not an object")
            << ScriptedReply::json(200, "[]") << true << unexpected << "MemberService.addTempMember error: ";
        QTest::newRow("text answer") << ScriptedReply::text(200, "ok") << true << unexpected
                                     << "MemberService.addTempMember error: ";
        // The body is logged as it came, but its resultMsg is not shown to the user, who sees the
        // sentence with the status.
        QTest::newRow("500 logs the body") << ScriptedReply::json(500, R"({"resultMsg":"점검"})") << true
                                           << "서버 오류가 발생했습니다. (500)"
                                           << R"(MemberService.addTempMember response: {"resultMsg":"점검"})";
        QTest::newRow("400") << ScriptedReply::json(400, "{}") << true << "서버 오류가 발생했습니다. (400)"
                             << "MemberService.addTempMember response: {}";
        QTest::newRow("stalled answer")
            << ScriptedReply::stall() << true << "서버 응답 시간이 초과되었습니다."
            << "";
        QTest::newRow("closed without an answer")
            << ScriptedReply::close() << true << "서버 통신 중 오류가 발생했습니다."
            << "MemberService.addTempMember other: ";
    }
    void addTempMemberOutcomes() {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(QString, log);
        ScriptedServer server;
        server.enqueue(reply);
        MemberServiceFixture f(server.baseUrl());
        auto call = startTask(f.service->addTempMember(QStringLiteral("01012345678"), kToken));
        finish(call);
        if (!fails) {
            QCOMPARE(call->errorText(), QString());
        } else {
            // Checks the type as well as the text: for the empty refusal the text is just
            // "Exception: ", which says little by itself.
            QVERIFY(call->failedWith<AppException>());
            QCOMPARE(call->errorText(), QStringLiteral("Exception: ") + message);
        }
        expectLog(log);
        QVERIFY(f.refusedTokens.isEmpty());
    }

    // A 401 fails the call with the expiry sentence and hands the refused token on; nothing is logged.
    void unauthorizedHandsTheTokenOn() {
        ScriptedServer server;
        // This body is not logged, although a 400 or 500 on the same call would be. A 401 is
        // handled apart from the other refused statuses.
        server.enqueue(ScriptedReply::json(401, R"({"message":"expired"})"));
        MemberServiceFixture f(server.baseUrl());
        auto call = startTask(f.service->addTempMember(QStringLiteral("01012345678"), kToken));
        finish(call);
        QCOMPARE(call->errorText(),
                 QStringLiteral("Exception: 로그인이 만료되었습니다. 다시 로그인해주세요."));
        QCOMPARE(f.refusedTokens, QStringList{kToken});
        QVERIFY(m_log.lines().isEmpty());
    }

    void refusedConnection() {
        // Nothing answers at this address, so the connection itself fails. That has a different
        // sentence from a connection that opens and then closes without an answer.
        MemberServiceFixture f(ScriptedServer::unusedUrl());
        auto call = startTask(f.service->addTempMember(QStringLiteral("01012345678"), kToken));
        finish(call);
        QCOMPARE(call->errorText(),
                 QStringLiteral("Exception: 서버에 연결할 수 없습니다. 네트워크를 확인해주세요."));
    }

    // The service may go while its call is in flight; the answer still completes the call, and a
    // refused token still reaches the callback.
    void serviceMayGoDuringACall() {
        ScriptedServer server;
        // The reply is held back so that the test, not the timing, decides when the answer
        // arrives.
        server.enqueue(ScriptedReply::json(401, "{}").heldUntilReleased());
        MemberServiceFixture f(server.baseUrl());
        auto call = startTask(f.service->addTempMember(QStringLiteral("01012345678"), kToken));
        // A held reply means the request has reached the server. Resetting the service earlier
        // might hit a call that had not been sent yet. The release must also follow within the
        // one-second receive limit.
        QTRY_COMPARE(server.heldReplies(), 1);
        f.service.reset();
        server.releaseHeld();
        finish(call);
        QCOMPARE(call->errorText(),
                 QStringLiteral("Exception: 로그인이 만료되었습니다. 다시 로그인해주세요."));
        QCOMPARE(f.refusedTokens, QStringList{kToken});
    }

    // Every call of the table, through the one exchange path: its path, its unexpected-error
    // sentence, whether it reads the envelope and whether it logs the body of a refused status.
    void everyRowOfTheCallTable_data() {
        QTest::addColumn<MemberCall>("call");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readsEnvelope");
        // Empty for the two data calls, which do not read the envelope and so have no refusal
        // sentence.
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("unexpected");
        QTest::addColumn<bool>("logsBody");

        QTest::newRow("searchMember") << MemberCall::searchMember << "/api/Member/SearchMember" << false << ""
                                      << "회원 검색 중 오류가 발생했습니다." << false;
        QTest::newRow("getMemberDetail")
            << MemberCall::getMemberDetail << "/api/Member/MemberDetailInfo" << false << ""
            << "회원 상세 조회 중 오류가 발생했습니다." << false;
        QTest::newRow("addTempMember")
            << MemberCall::addTempMember << "/api/Member/AddTempMember" << true << "회원 등록에 실패했습니다."
            << "회원 등록 중 오류가 발생했습니다." << true;
        QTest::newRow("saveStamp") << MemberCall::saveStamp << "/api/Stamp/StampSave" << true
                                   << "스탬프 적립에 실패했습니다."
                                   << "스탬프 적립 중 오류가 발생했습니다." << true;
        QTest::newRow("cancelStamp") << MemberCall::cancelStamp << "/api/Stamp/StampSaveCancel" << true
                                     << "스탬프 취소에 실패했습니다."
                                     << "스탬프 취소 중 오류가 발생했습니다." << true;
        QTest::newRow("useCoupon") << MemberCall::useCoupon << "/api/Coupon/CouponUse" << true
                                   << "쿠폰 사용에 실패했습니다."
                                   << "쿠폰 사용 중 오류가 발생했습니다." << true;
        QTest::newRow("cancelCouponUse") << MemberCall::cancelCouponUse << "/api/Coupon/CouponUseCancel"
                                         << true << "쿠폰 사용 취소에 실패했습니다."
                                         << "쿠폰 사용 취소 중 오류가 발생했습니다." << true;
    }
    void everyRowOfTheCallTable() {
        QFETCH(MemberCall, call);
        QFETCH(QString, path);
        QFETCH(bool, readsEnvelope);
        QFETCH(QString, refusal);
        QFETCH(QString, unexpected);
        QFETCH(bool, logsBody);
        // The row's name is also the name expected in the diagnostic lines, so it must match what
        // the service writes after "MemberService.".
        const QString name = QString::fromLatin1(QTest::currentDataTag());

        ScriptedServer server;
        // Replies are used in the order queued: the refusal answers the first exchange and the 503
        // the second. The reply for the third is added later.
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0001"})"));
        server.enqueue(ScriptedReply::json(503, R"({"resultMsg":"점검"})"));
        MemberServiceFixture f(server.baseUrl());
        // Deliberately not in alphabetical order: ordered_json keeps b before a, while plain
        // nlohmann::json would sort the keys and send {"a":2,"b":1}.
        nlohmann::ordered_json body{{"b", 1}, {"a", 2}};

        // A refusal means something only to the calls that read the envelope; the others take any
        // accepted answer as data.
        auto answered = startTask(f.service->exchange(call, body, kToken));
        finish(answered);
        // The same "0001" answer fails five calls with their own sentences and succeeds for
        // searchMember and getMemberDetail.
        QCOMPARE(answered->errorText(), readsEnvelope ? QStringLiteral("Exception: ") + refusal : QString());

        auto refused = startTask(f.service->exchange(call, body, kToken));
        finish(refused);
        QCOMPARE(refused->errorText(), QStringLiteral("Exception: 서버 오류가 발생했습니다. (503)"));
        QCOMPARE(
            m_log.lines(),
            logsBody
                ? QStringList{QStringLiteral("MemberService.%1 response: {\"resultMsg\":\"점검\"}").arg(name)}
                : QStringList());

        // A reader's fault is the call's unexpected error, like a body of the wrong shape.
        m_log.clear();
        // The code has to be "0000" here, otherwise the calls that read the envelope would be
        // refused before the reader runs.
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        // The reader's own text, "no rows", goes to the diagnostic line alone; the caller sees the
        // general sentence of the call.
        auto unreadable = startTask(f.service->exchange<int>(
            call, body, kToken, [](const HttpBody&) -> int { throw std::runtime_error("no rows"); }));
        finish(unreadable);
        QCOMPARE(unreadable->errorText(), QStringLiteral("Exception: ") + unexpected);
        QCOMPARE(m_log.lines(), QStringList{QStringLiteral("MemberService.%1 error: no rows").arg(name)});

        // Covers all three exchanges, so the path, body and token are shown not to depend on how
        // the answer turned out.
        for (const RecordedRequest& request : server.requests()) {
            QCOMPARE(request.path(), path);
            QCOMPARE(request.body, QByteArray(R"({"b":1,"a":2})"));
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        }
    }

    // Each transaction's path and body, byte for byte with its members in order, at a fixed clock.
    // The order number's digits stay ASCII under a locale that writes numbers in other digits.
    void transactionBodies_data() {
        // The row names are passed to startTransaction, so they must be names it knows.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");

        // The order number is "OS10001" followed by the clock's date and time: 2025-03-01 09:05:07
        // gives 20250301090507. The total is sent as a text but the goods count as a number, and a
        // byte comparison keeps that difference.
        QTest::newRow("saveStamp")
            << "/api/Stamp/StampSave"
            << QByteArray(R"({"brand_id":"00000002","branch_id":"S1","pos_no":"0001",)"
                          R"("order_no":"OS1000120250301090507","conf_no":"","barcode_no":"",)"
                          R"("hp":"01012345678","total_product_cnt":"3","total_price":"0",)"
                          R"("goods":[{"no":0,"code":"99990001","name":"스탬프적립상품","price":0,)"
                          R"("count":3,"totalprice":0}]})");
        // A cancellation creates no order number of its own: it sends the number of the earlier
        // order, dated 2025-02-28, although the clock stands at 2025-03-01.
        QTest::newRow("cancelStamp") << "/api/Stamp/StampSaveCancel"
                                     << QByteArray(R"({"order_no":"OS1000120250228173000","conf_no":""})");
        QTest::newRow("useCoupon")
            << "/api/Coupon/CouponUse"
            << QByteArray(R"({"brand_id":"00000002","branch_id":"S1","pos_no":"0001",)"
                          R"("order_no":"OS1000120250301090507","conf_no":"","barcode_no":"CPN-7731",)"
                          R"("hp":"01012345678","total_product_cnt":"1","total_price":"0",)"
                          R"("goods":[{"no":0,"code":"99990002","name":"쿠폰사용상품","price":0,)"
                          R"("count":1,"totalprice":0}]})");
        // The reverse of cancelStamp: here the order number is empty and the confirmation number
        // identifies the use.
        QTest::newRow("cancelCouponUse")
            << "/api/Coupon/CouponUseCancel" << QByteArray(R"({"order_no":"","conf_no":"CF-20250301-0042"})");
    }
    void transactionBodies() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // A default-constructed QLocale is a copy of the current default, kept so that it can be
        // put back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        // A failed QCOMPARE returns from the function early. The guard restores the locale on that
        // path too, so later tests do not run under the Arabic one.
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });

        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        MemberServiceFixture f(server.baseUrl());
        auto call = f.startTransaction(QString::fromLatin1(QTest::currentDataTag()));
        finish(call);
        QCOMPARE(call->errorText(), QString());
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), path);
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + kToken.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.body, body);
    }

    // Two orders within one second: the second waits for the clock's next second, so no order number
    // is sent twice; an order in a later second goes at once.
    void noOrderNumberTwice() {
        ScriptedServer server;
        for (int i = 0; i < 3; ++i) {
            server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        }
        MemberServiceFixture f(server.baseUrl());
        // 09:05:07.900. The order number has no fraction of a second, so this still gives
        // ...090507; the next second begins when the clock is moved, not by real time passing.
        f.clock->setNow(kOrderTime.addMSecs(900));
        // Both orders are started before the event loop runs and see the same second. The first
        // takes it, and the second has to wait whichever transaction it belongs to.
        auto first = f.startTransaction(QStringLiteral("saveStamp"));
        auto second = f.startTransaction(QStringLiteral("useCoupon"));
        finish(first);
        QCOMPARE(first->errorText(), QString());

        // Still the same second after the second call has looked at the clock again twice: not sent.
        const int reads = f.clock->reads();
        // Two more reads mean the second order has checked the time again and found it unchanged.
        // That makes the comparison below meaningful: the request is held back, not merely slow.
        QTRY_VERIFY(f.clock->reads() >= reads + 2);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!second->done);

        // The clock passes to 09:05:08, which frees the waiting order; its number is built from
        // the new second and not from the one in which it was started.
        f.clock->setNow(kOrderTime.addSecs(1));
        finish(second);
        QCOMPARE(second->errorText(), QString());

        // 09:05:09.500 lies beyond the last second used, so this order finishes without the clock
        // being moved again. The half second is dropped and the number ends in 090509.
        f.clock->setNow(kOrderTime.addSecs(2).addMSecs(500));
        auto third = f.startTransaction(QStringLiteral("saveStamp"));
        finish(third);
        QCOMPARE(third->errorText(), QString());

        QStringList orderNumbers;
        for (const RecordedRequest& request : server.requests()) {
            // at() throws when order_no is missing, so a body without it fails the test instead of
            // adding an empty number to the list.
            orderNumbers << QString::fromStdString(nlohmann::json::parse(request.body).at("order_no"));
        }
        QCOMPARE(orderNumbers,
                 (QStringList{"OS1000120250301090507", "OS1000120250301090508", "OS1000120250301090509"}));
    }

    // How each transaction reads its answer.
    void transactionOutcomes_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("message"); // empty: the call succeeds
        QTest::addColumn<QString>("log");     // the one diagnostic line, or empty
        // The fixture has no session; signing out means here that the callback received the token.
        QTest::addColumn<bool>("signsOut");

        struct Messages {
            QString refusal;
            QString unexpected;
        };
        // Being const matters for the lookup below: a missing name would not be inserted but would
        // give two empty sentences, and an empty sentence reads as success in this table.
        const QHash<QString, Messages> messages{
            {"saveStamp", {"스탬프 적립에 실패했습니다.", "스탬프 적립 중 오류가 발생했습니다."}},
            {"cancelStamp", {"스탬프 취소에 실패했습니다.", "스탬프 취소 중 오류가 발생했습니다."}},
            {"useCoupon", {"쿠폰 사용에 실패했습니다.", "쿠폰 사용 중 오류가 발생했습니다."}},
            {"cancelCouponUse", {"쿠폰 사용 취소에 실패했습니다.", "쿠폰 사용 취소 중 오류가 발생했습니다."}},
        };
        for (const QString& call : kTransactions) {
            const Messages& m = messages[call];
            // Prefixes the row with the call, as in "saveStamp: 401 signs out", so the names stay
            // distinct across the four transactions. It returns the row so that the columns can be
            // streamed into it.
            const auto row = [&call](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(call), name);
            };
            row("0000 whatever else")
                << call << ScriptedReply::json(200, R"({"resultCd":"0000","resultMsg":"실패","extra":[1]})")
                << QString() << QString() << false;
            // "9999" has no special meaning for a transaction, so without a message the call's own
            // refusal sentence is used; with one, as in the next row, the server's text is shown.
            row("9999 without a message") << call << ScriptedReply::json(200, R"({"resultCd":"9999"})")
                                          << m.refusal << QString() << false;
            row("9999 with a message")
                << call
                << ScriptedReply::json(200, R"({"resultCd":"9999","resultMsg":"이미 처리된 거래입니다."})")
                << "이미 처리된 거래입니다." << QString() << false;
            // Just the start of the line is given, because the test compares the log by its
            // beginning; what follows is the detail of the parse fault.
            row("result code as a number")
                << call << ScriptedReply::json(200, R"({"resultCd":0})") << m.unexpected
                << QStringLiteral("MemberService.%1 error: ").arg(call) << false;
            row("401 signs out") << call << ScriptedReply::json(401, R"({"message":"expired"})")
                                 << "로그인이 만료되었습니다. 다시 로그인해주세요." << QString() << true;
        }
    }
    void transactionOutcomes() {
        QFETCH(QString, call);
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, message);
        QFETCH(QString, log);
        QFETCH(bool, signsOut);
        ScriptedServer server;
        server.enqueue(reply);
        MemberServiceFixture f(server.baseUrl());
        auto outcome = f.startTransaction(call);
        finish(outcome);
        if (message.isEmpty()) {
            QCOMPARE(outcome->errorText(), QString());
        } else {
            QVERIFY(outcome->failedWith<AppException>());
            QCOMPARE(outcome->errorText(), QStringLiteral("Exception: ") + message);
        }
        if (log.isEmpty()) {
            QVERIFY2(m_log.lines().isEmpty(), qPrintable(m_log.lines().join('\n')));
        } else {
            QCOMPARE(m_log.lines().size(), 1);
            QVERIFY2(m_log.lines().first().startsWith(log), qPrintable(m_log.lines().first()));
        }
        // Compares the whole list: one token after a 401 and none otherwise, so a callback run
        // twice would fail as well.
        QCOMPARE(f.refusedTokens, signsOut ? QStringList{kToken} : QStringList());
    }

    // The service may go while a grant waits for the next second; the grant is still sent.
    void serviceMayGoWhileAnOrderWaits() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})"));
        MemberServiceFixture f(server.baseUrl());
        // 09:05:07.950, so that both orders below fall into one second and the second one has to
        // wait.
        f.clock->setNow(kOrderTime.addMSecs(950));
        auto first = f.startTransaction(QStringLiteral("saveStamp"));
        auto second = f.startTransaction(QStringLiteral("saveStamp"));
        // At this point the second order is waiting for the clock. It has to finish with what it
        // holds itself, since the service object is gone.
        f.service.reset();
        // The fixture still shares the clock, so it can be moved after the reset. Without this
        // step the second order would go on waiting and finish() would time out.
        f.clock->setNow(kOrderTime.addSecs(1));
        finish(first);
        finish(second);
        QCOMPARE(second->errorText(), QString());
        // Two requests show that the waiting order was really sent, not just completed without an
        // error when the service went.
        QCOMPARE(server.requests().size(), 2);
    }

    void readerGetsTheAcceptedBody() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, R"({"resultCd":"9999","memberInfos":[{},{},{}]})"));
        MemberServiceFixture f(server.baseUrl());
        auto rows = startTask(f.service->exchange<int>(
            MemberCall::searchMember, nlohmann::ordered_json::object(), kToken,
            [](const HttpBody& body) { return static_cast<int>(readMemberInfos(jsonAnswer(body)).size()); }));
        finish(rows);
        QCOMPARE(rows->value, std::optional<int>(3));
    }
};

STAMPDESK_TEST_MAIN(TestMemberService)
#include "test_member_service.moc"
