#include "app/core/api/auth_service.h"
#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "support/app_fixture.h"
#include "support/diagnostic_capture.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {
const QString kToken = QStringLiteral("jwt_token");
const QString kUserId = QStringLiteral("user_id");

QByteArray tokenAnswer(const QString& token) {
    return QByteArray(R"({"token":")") + token.toUtf8() + QByteArray(R"("})");
}

// Lets everything already set in motion run its course: each store answer and each resumed wait is
// one queued step, and a handful of turns of the event loop covers them all without any timing.
void drainEvents() {
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
}
} // namespace

// The session state machine over a memory store, with sign-in over a real socket.
class TestAuthNotifier : public QObject {
    Q_OBJECT

private slots:
    void startsUnknownThenSignedOutWithoutDeleting() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state(), AuthState::unauthenticated());
        QCOMPARE(fixture.store->operations(), QStringList({"read jwt_token", "read user_id"}));
    }

    void tokenWithoutUserIdStartsSignedOut() {
        AppFixture fixture;
        fixture.store->setValue(kToken, AppFixture::validToken());
        auto container = fixture.makeContainer();
        QTRY_COMPARE(container->authProvider()->state(), AuthState::unauthenticated());
        QVERIFY(fixture.store->value(kToken)); // a missing user id does not clear the store
    }

    void validStoredTokenRestoresTheSession() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken({{"userid", nullptr}}), QStringLiteral("stored-id"));
        // Expiring exactly now still counts as valid.
        fixture.clock->setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);
        QCOMPARE(auth->state().userid, std::optional<QString>("stored-id"));
        QCOMPARE(auth->state().shopcd, std::optional<QString>("S001"));
    }

    void expiredStoredTokenClearsTheStore() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        fixture.clock->setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 1), Qt::UTC));
        auto container = fixture.makeContainer();
        QTRY_COMPARE(container->authProvider()->state(), AuthState::unauthenticated());
        QVERIFY(fixture.store->entries().isEmpty());
    }

    void loginSuccessStoresAndSignsIn() {
        ScriptedServer server;
        const QString token = AppFixture::validToken({{"userid", nullptr}});
        server.enqueue(ScriptedReply::json(200, tokenAnswer(token)));
        AppFixture fixture;
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::unauthenticated);

        const auto failure = QCoro::waitFor(auth->login(QStringLiteral("staff01"), QStringLiteral("pw")));
        QVERIFY(!failure);
        QCOMPARE(auth->state(), buildAuthState(token, QStringLiteral("staff01")));
        QCOMPARE(fixture.store->value(kToken), std::optional<QString>(token));
        QCOMPARE(fixture.store->value(kUserId), std::optional<QString>("staff01"));
    }

    void loginFailureChangesNothing() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(401, "{}"));
        AppFixture fixture;
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::unauthenticated);
        QSignalSpy changes(auth, &AuthNotifier::stateChanged);

        const auto failure = QCoro::waitFor(auth->login(QStringLiteral("staff01"), QStringLiteral("bad")));
        QCOMPARE(failure, std::optional<QString>("아이디 또는 비밀번호가 올바르지 않습니다."));
        QCOMPARE(changes.count(), 0);
        QVERIFY(fixture.store->entries().isEmpty());
    }

    void logoutWithAndWithoutTheExpiredFlag() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);

        QCoro::waitFor(auth->logout(true));
        QCOMPARE(auth->state(), AuthState::unauthenticated(true));
        QVERIFY(fixture.store->entries().isEmpty());
        auth->clearSessionExpired();
        QCOMPARE(auth->state(), AuthState::unauthenticated(false));
    }

    // A failed delete is logged and the sign-out still happens.
    void logoutSignsOutEvenWhenTheStoreFails() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);
        fixture.store->failOn(MemoryStore::Operation::Remove);
        QCoro::waitFor(auth->logout());
        QCOMPARE(auth->state(), AuthState::unauthenticated());
    }

    void checkAndHandleTokenExpiry() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);

        QCOMPARE(QCoro::waitFor(auth->checkAndHandleTokenExpiry()), false);
        QCOMPARE(auth->state().status, AuthStatus::authenticated);

        fixture.clock->advance(2h);
        QVERIFY(auth->isTokenExpired());
        QCOMPARE(QCoro::waitFor(auth->checkAndHandleTokenExpiry()), true);
        QCOMPARE(auth->state(), AuthState::unauthenticated(false));
        QVERIFY(fixture.store->entries().isEmpty());
        QCOMPARE(QCoro::waitFor(auth->checkAndHandleTokenExpiry()), false);
    }

    // A sign-in, or a sign-out, that completes while the start-up check still waits on the store
    // wins: the check drops what it read instead of putting back the session it found. The store
    // answers a read with what it held when the read started, as a keychain does.
    void lateStartupCheckLeavesANewerSessionAlone_data() {
        QTest::addColumn<bool>("signIn");             // else a sign-out of a stored session
        QTest::addColumn<bool>("storeRefusesWrites"); // the sign-out variant: deletes fail instead
        QTest::newRow("sign-in") << true << false;
        QTest::newRow("sign-in whose save fails") << true << true;
        QTest::newRow("sign-out whose delete fails") << false << true;
    }
    void lateStartupCheckLeavesANewerSessionAlone() {
        QFETCH(bool, signIn);
        QFETCH(bool, storeRefusesWrites);
        ScriptedServer server;
        const QString token = AppFixture::validToken();
        server.enqueue(ScriptedReply::json(200, tokenAnswer(token)));
        AppFixture fixture;
        if (!signIn) {
            fixture.storeSession(token);
        }
        if (storeRefusesWrites) {
            fixture.store->failOn(signIn ? MemoryStore::Operation::Write : MemoryStore::Operation::Remove);
        }
        fixture.store->hold(MemoryStore::Operation::Read);
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QCOMPARE(auth->state().status, AuthStatus::unknown);

        AuthState expected;
        if (signIn) {
            QVERIFY(!QCoro::waitFor(auth->login(QStringLiteral("staff01"), QStringLiteral("pw"))));
            expected = buildAuthState(token, QStringLiteral("staff01"));
        } else {
            QCoro::waitFor(auth->logout());
            expected = AuthState::unauthenticated();
        }
        QCOMPARE(auth->state(), expected);
        QSignalSpy changes(auth, &AuthNotifier::stateChanged);
        const int answeredBefore = fixture.store->answered();
        fixture.store->release();
        QTRY_COMPARE(fixture.store->answered(), answeredBefore + 1);
        drainEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(auth->state(), expected);
    }

    // Sign-in still succeeds when the credentials cannot be saved: the failure is logged, and the
    // next start finds no session.
    void signInSucceedsWhenSavingFails() {
        DiagnosticCapture log;
        ScriptedServer server;
        const QString token = AppFixture::validToken();
        server.enqueue(ScriptedReply::json(200, tokenAnswer(token)));
        AppFixture fixture;
        fixture.store->failOn(MemoryStore::Operation::Write);
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::unauthenticated);

        QCOMPARE(QCoro::waitFor(auth->login(QStringLiteral("staff01"), QStringLiteral("pw"))), std::nullopt);
        QCOMPARE(auth->state(), buildAuthState(token, QStringLiteral("staff01")));
        QVERIFY(fixture.store->entries().isEmpty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("AuthService.saveCredentials error: ")),
                 qPrintable(log.lines().first()));
    }

    // The shared state may go while the server is still answering a sign-in (the window closed):
    // the sign-in then ends without touching what is gone, and stores nothing.
    void containerMayGoDuringASignIn() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(200, tokenAnswer(AppFixture::validToken())).heldUntilReleased());
        AppFixture fixture;
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::unauthenticated);

        auto signIn = startTask(auth->login(QStringLiteral("staff01"), QStringLiteral("pw")));
        QTRY_COMPARE(server.heldReplies(), 1);
        container.reset();
        server.releaseHeld();
        QTRY_VERIFY(signIn->done);
        QCOMPARE(signIn->errorText(), QString());
        QVERIFY(fixture.store->entries().isEmpty());
    }

    // A 401 from a member call ends the session it was made in, with the expiry flag. The member
    // service was built before the session settled: the callback finds the holder when it runs.
    void unauthorizedCallSignsOutWithTheFlag() {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(401, "{}"));
        AppFixture fixture;
        const QString token = AppFixture::validToken();
        fixture.storeSession(token);
        auto container = fixture.makeContainer(server.baseUrl());
        MemberService* members = container->memberServiceProvider();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);

        auto call = startTask(members->addTempMember(QStringLiteral("01012345678"), token));
        QTRY_VERIFY(call->done);
        QCOMPARE(call->errorText(),
                 QStringLiteral("Exception: 로그인이 만료되었습니다. 다시 로그인해주세요."));
        QTRY_COMPARE(auth->state(), AuthState::unauthenticated(true));
        QVERIFY(fixture.store->entries().isEmpty());
    }

    // Two refusals of one token while a slow keychain is being cleared end the session once: one
    // sign-out, one change of state, the session-expired flag set once.
    void twoRefusalsOfOneTokenSignOutOnce() {
        AppFixture fixture;
        const QString token = AppFixture::validToken();
        fixture.storeSession(token);
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);
        fixture.store->setDelay(MemoryStore::Operation::Remove, std::chrono::milliseconds(200));
        QSignalSpy changes(auth, &AuthNotifier::stateChanged);

        auto first = startTask(auth->handleUnauthorized(token));
        auto second = startTask(auth->handleUnauthorized(token));
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(auth->state(), AuthState::unauthenticated(true));
        QCOMPARE(fixture.store->operations().count(QStringLiteral("remove jwt_token")), 1);
    }

    // A call made before a sign-out and a new sign-in that is refused only afterwards fails, but the
    // new session stays: the refused token is no longer the session's.
    void lateUnauthorizedAnswerLeavesANewSessionAlone() {
        ScriptedServer server;
        AppFixture fixture;
        const QString oldToken = AppFixture::validToken({{"userid", "staff01"}});
        const QString newToken = AppFixture::validToken({{"userid", "staff02"}});
        fixture.storeSession(oldToken);
        server.enqueue(ScriptedReply::json(401, "{}").heldUntilReleased());
        server.enqueue(ScriptedReply::json(200, tokenAnswer(newToken)));
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);

        auto call = startTask(
            container->memberServiceProvider()->addTempMember(QStringLiteral("01012345678"), oldToken));
        QTRY_COMPARE(server.heldReplies(), 1);
        QCoro::waitFor(auth->logout());
        QVERIFY(!QCoro::waitFor(auth->login(QStringLiteral("staff02"), QStringLiteral("pw"))));
        QCOMPARE(auth->state().token, std::optional<QString>(newToken));

        QSignalSpy changes(auth, &AuthNotifier::stateChanged);
        server.releaseHeld();
        QTRY_VERIFY(call->done);
        QCOMPARE(call->errorText(),
                 QStringLiteral("Exception: 로그인이 만료되었습니다. 다시 로그인해주세요."));
        drainEvents();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(auth->state(), buildAuthState(newToken, QStringLiteral("staff02")));
        QCOMPARE(fixture.store->value(kToken), std::optional<QString>(newToken));
    }
};

STAMPDESK_TEST_MAIN(TestAuthNotifier)
#include "test_auth_notifier.moc"
