#include "app/core/api/auth_service.h"
#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/session/member_desk.h"
#include "app/core/tasks/task_outcome.h"
#include "support/fake_clock.h"
#include "support/memory_store.h"
#include "support/scripted_server.h"
#include "support/test_http_config.h"
#include "support/test_main.h"
#include "support/test_tokens.h"

#include <QSignalSpy>

Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(MemberDesk::Ending)

namespace {

const MemberInfo memberA{QStringLiteral("01012341234"), QStringLiteral("M1")};
const MemberInfo memberB{QStringLiteral("01098761234"), QStringLiteral("M2")};
const QByteArray detail = R"({"stampCount":3,"couponCount":0,"stampLists":[],"couponLists":[]})";

// The desk over the program's own session holder and member service, signed in, against a scripted
// server: the core alone, no window.
struct DeskFixture {
    ScriptedServer server;
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    std::unique_ptr<AuthNotifier> auth;
    std::unique_ptr<MemberService> members;
    std::unique_ptr<MemberDesk> desk;

    DeskFixture() {
        const QString token =
            TestTokens::fromPayload({{"userid", "staff01"},
                                     {"shopcd", "S001"},
                                     {TestTokens::kExpirationClaim, "2026-03-01T10:00:00Z"}});
        store->setValue(AuthService::kTokenKey, token);
        store->setValue(AuthService::kUserIdKey, QStringLiteral("staff01"));
        auth = std::make_unique<AuthNotifier>(
            std::make_shared<AuthService>(store, createHttpClient(testHttpConfig(server.baseUrl()))), clock);
        [&] { QTRY_COMPARE(auth->state().status, AuthStatus::authenticated); }();
        members = std::make_unique<MemberService>(createHttpClient(testHttpConfig(server.baseUrl())), nullptr,
                                                  clock);
        desk = std::make_unique<MemberDesk>(*auth, *members);
    }
    MemberDesk::ActionSession session() const { return {*auth->state().token, QStringLiteral("S001")}; }
};

} // namespace

// Which detail answer wins and whose tabs are held, decided in the core, with no screen.
class TestMemberDesk : public QObject {
    Q_OBJECT

private slots:
    // The newest fetch wins; going back drops every answer on its way.
    void theNewestFetchWins() {
        DeskFixture f;
        const quint64 first = f.desk->beginFetch();
        const quint64 second = f.desk->beginFetch();
        QVERIFY(!f.desk->acceptsAnswer(first, memberA));
        QVERIFY(f.desk->acceptsAnswer(second, memberA));
        f.desk->dropAnswers();
        QVERIFY(!f.desk->acceptsAnswer(second, memberA));
    }

    // While a row action runs, no detail answer for its member is accepted, whenever the fetch started;
    // another member's are. The hold ends with the call, whatever its outcome, and is told with it.
    void rowActionHoldsItsMember_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<MemberDesk::Ending>("ending");
        QTest::newRow("booked") << ScriptedReply::json(200, R"({"resultCd":"0000"})")
                                << MemberDesk::Ending::succeeded;
        QTest::newRow("refused") << ScriptedReply::json(200, R"({"resultCd":"1102","resultMsg":"no"})")
                                 << MemberDesk::Ending::refused;
        QTest::newRow("refused with a status")
            << ScriptedReply::json(500, "{}") << MemberDesk::Ending::refused;
        QTest::newRow("no answer after the request") << ScriptedReply::close() << MemberDesk::Ending::unknown;
        QTest::newRow("an answer that cannot be read")
            << ScriptedReply::text(200, "OK") << MemberDesk::Ending::unknown;
    }
    void rowActionHoldsItsMember() {
        QFETCH(ScriptedReply, reply);
        QFETCH(MemberDesk::Ending, ending);
        DeskFixture f;
        QSignalSpy ended(f.desk.get(), &MemberDesk::transactionEnded);
        const quint64 before = f.desk->beginFetch();
        f.server.enqueue(std::move(reply).heldUntilReleased());
        CouponInfo coupon;
        coupon.cpnNo = QStringLiteral("CP1");
        const auto call = startTask(f.desk->useCoupon(memberA, coupon, f.session()));
        QTRY_COMPARE(f.server.heldReplies(), 1);

        QVERIFY(f.desk->isHeld(memberA));
        QVERIFY(!f.desk->acceptsAnswer(before, memberA));
        const quint64 during = f.desk->beginFetch();
        QVERIFY(!f.desk->acceptsAnswer(during, memberA));
        QVERIFY(f.desk->acceptsAnswer(during, memberB));
        QCOMPARE(ended.count(), 0);

        f.server.releaseHeld();
        QTRY_VERIFY(call->done);
        QCOMPARE(call->error != nullptr, ending != MemberDesk::Ending::succeeded);
        QVERIFY(!f.desk->isHeld(memberA));
        QVERIFY(f.desk->acceptsAnswer(during, memberA));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).value<MemberInfo>(), memberA);
        QCOMPARE(ended.at(0).at(1).value<MemberDesk::Transaction>(), MemberDesk::Transaction::couponUse);
        QCOMPARE(ended.at(0).at(2).value<MemberDesk::Ending>(), ending);
    }

    // A grant holds no tabs: its member counts as earning until it ends.
    void grantCountsAsEarning() {
        DeskFixture f;
        f.server.enqueue(ScriptedReply::json(200, R"({"resultCd":"0000"})").heldUntilReleased());
        const quint64 generation = f.desk->beginFetch();
        const auto call = startTask(f.desk->earnStamps(memberA, 2, f.session()));
        QTRY_COMPARE(f.server.heldReplies(), 1);
        QVERIFY(f.desk->isEarning(memberA));
        QVERIFY(!f.desk->isEarning(memberB));
        QVERIFY(!f.desk->isHeld(memberA));
        QVERIFY(f.desk->acceptsAnswer(generation, memberA));
        f.server.releaseHeld();
        QTRY_VERIFY(call->done);
        QVERIFY(!f.desk->isEarning(memberA));
    }

    // The detail after the session check; a failure is the answer's sentence, never a throw.
    void fetchDetail() {
        DeskFixture f;
        f.server.enqueue(ScriptedReply::json(200, detail));
        const auto shown = startTask(f.desk->fetchDetail(memberA));
        QTRY_VERIFY(shown->done);
        QVERIFY(shown->value && shown->value->detail);
        QCOMPARE(shown->value->detail->stampCount, 3);

        f.server.enqueue(ScriptedReply::json(500, "{}"));
        const auto failed = startTask(f.desk->fetchDetail(memberA));
        QTRY_VERIFY(failed->done);
        QVERIFY(failed->value && !failed->value->detail);
        QCOMPARE(failed->value->error,
                 std::optional<QString>(QStringLiteral("서버 오류가 발생했습니다. (500)")));
    }
};

STAMPDESK_TEST_MAIN(TestMemberDesk)
#include "test_member_desk.moc"
