#include "app/providers/auth_notifier.h"
#include "app/services/auth_service.h"
#include "app/services/member_service.h"
#include "support/app_fixture.h"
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
        QCOMPARE(auth->state(), AuthNotifier::buildAuthState(token, QStringLiteral("staff01")));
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

    // A sign-in that completes while the start-up check still waits on a slow store wins: the
    // start-up check drops its stale result instead of signing the user out again.
    void lateStartupCheckDoesNotUndoASignIn() {
        ScriptedServer server;
        const QString token = AppFixture::validToken();
        server.enqueue(ScriptedReply::json(200, tokenAnswer(token)));
        AppFixture fixture;
        fixture.store->hold(MemoryStore::Operation::Read);
        auto container = fixture.makeContainer(server.baseUrl());
        AuthNotifier* auth = container->authProvider();
        QCOMPARE(auth->state().status, AuthStatus::unknown);

        QVERIFY(!QCoro::waitFor(auth->login(QStringLiteral("staff01"), QStringLiteral("pw"))));
        QCOMPARE(auth->state().status, AuthStatus::authenticated);
        fixture.store->release();
        QTRY_VERIFY(fixture.store->heldCount() == 0);
        QTest::qWait(50);
        QCOMPARE(auth->state().status, AuthStatus::authenticated);
        QCOMPARE(fixture.store->value(kToken), std::optional<QString>(token));
    }

    // The same for a sign-out pressed during the check: a stored session found later does not
    // sign the user back in.
    void lateStartupCheckDoesNotUndoASignOut() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        fixture.store->hold(MemoryStore::Operation::Read);
        auto container = fixture.makeContainer();
        AuthNotifier* auth = container->authProvider();
        QCoro::waitFor(auth->logout());
        QCOMPARE(auth->state(), AuthState::unauthenticated());
        fixture.store->release();
        QTRY_VERIFY(fixture.store->heldCount() == 0);
        QTest::qWait(50);
        QCOMPARE(auth->state(), AuthState::unauthenticated());
    }

    // The member client's 401 callback reaches the session holder that exists when it runs.
    void unauthorizedCallbackSignsOutWithTheFlag() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        MemberService* members = container->memberServiceProvider(); // built before the session settles
        AuthNotifier* auth = container->authProvider();
        QTRY_COMPARE(auth->state().status, AuthStatus::authenticated);
        members->onUnauthorized();
        QTRY_COMPARE(auth->state(), AuthState::unauthenticated(true));
        QVERIFY(fixture.store->entries().isEmpty());
    }
};

STAMPDESK_TEST_MAIN(TestAuthNotifier)
#include "test_auth_notifier.moc"
