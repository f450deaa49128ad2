/*
 * Checks the tokens that carry a staff session: which claims they hold, how long they are valid
 * and which ones are refused. Tokens are issued for one fixed session at one fixed instant, then
 * either unpacked directly to look at the claims or verified at a chosen time. The clock is passed
 * in as an argument, so no case has to wait.
 */
#include "backoffice/session_tokens.h"

#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

const QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

// userToken and expiresAt stay empty because issue() supplies its own token value and works out
// the expiry.
StaffSession demoSession() {
    return StaffSession{.userId = QStringLiteral("demo"),
                        .userSn = QStringLiteral("1"),
                        .shopCd = QStringLiteral("0101"),
                        .shopNm = QStringLiteral("메이플로스트 강남점"),
                        .userToken = {},
                        .expiresAt = {}};
}

// Reads the claims without checking the signature. With no second part, value(1) is empty and the
// result is an empty object.
QJsonObject payloadOf(const QByteArray& token) {
    const QList<QByteArray> parts = token.split('.');
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts.value(1), QByteArray::Base64UrlEncoding))
        .object();
}

const QDateTime issuedAt = QDateTime(QDate(2026, 12, 15), QTime(3, 38, 17), Qt::UTC);

} // namespace

class SessionTokensTest : public QObject {
    Q_OBJECT

private slots:
    void payloadCarriesTheClaimsTheCounterReads() {
        const SessionTokens tokens(key, std::chrono::hours(12));
        const QJsonObject payload = payloadOf(tokens.issue(demoSession(), issuedAt));
        for (const char* claim : {"userid", "usersn", "shopcd", "shopnm", "usertoken"})
            QVERIFY2(payload.value(QLatin1String(claim)).isString(), claim);
        QCOMPARE(payload.value("shopnm").toString(), QStringLiteral("메이플로스트 강남점"));
        QVERIFY(!payload.value("usertoken").toString().isEmpty());
        // Twelve hours are 43200 seconds, counted from the instant passed to issue().
        QCOMPARE(payload.value("exp").toInteger(), issuedAt.toSecsSinceEpoch() + 12 * 3600);
        // The same expiry as UTC text: 03:38:17 plus twelve hours is 15:38:17.
        QCOMPARE(payload.value(SessionTokens::expirationClaim).toString(),
                 QStringLiteral("2026-12-15T15:38:17Z"));
    }

    void everySignInGetsItsOwnUserToken() {
        const SessionTokens tokens(key, std::chrono::hours(12));
        // Session and instant are equal in both calls, so the difference must come from issue()
        // itself.
        QVERIFY(payloadOf(tokens.issue(demoSession(), issuedAt)).value("usertoken") !=
                payloadOf(tokens.issue(demoSession(), issuedAt)).value("usertoken"));
    }

    void validUpToTheSecondOfExpiry_data() {
        QTest::addColumn<qint64>("secondsAfterIssue");
        QTest::addColumn<bool>("valid");
        QTest::newRow("just issued") << qint64(0) << true;
        // The limit is inclusive: with a lifetime of one hour, 3600 seconds still pass and 3601 do
        // not.
        QTest::newRow("at the expiry second") << qint64(3600) << true;
        QTest::newRow("one second later") << qint64(3601) << false;
    }

    void validUpToTheSecondOfExpiry() {
        QFETCH(qint64, secondsAfterIssue);
        QFETCH(bool, valid);
        const SessionTokens tokens(key, std::chrono::hours(1));
        const QByteArray token = tokens.issue(demoSession(), issuedAt);
        const auto session = tokens.verify(token, issuedAt.addSecs(secondsAfterIssue));
        QCOMPARE(session.has_value(), valid);
        // The session may be read only when verify() returned one.
        if (valid) {
            QCOMPARE(session->shopCd, QStringLiteral("0101"));
            QCOMPARE(session->userId, QStringLiteral("demo"));
        }
    }

    void refusesSignedPayloadsOfTheWrongShape_data() {
        QTest::addColumn<QJsonObject>("payload");
        // This exp is 15:52:19 UTC on the day of issue, over twelve hours after issuedAt, so a row
        // that keeps it is not refused for its age.
        const QJsonObject good{{"userid", "demo"},   {"usersn", "1"},      {"shopcd", "0101"},
                               {"shopnm", "강남점"}, {"usertoken", "abc"}, {"exp", 1797349939}};
        QJsonObject noExp = good;
        noExp.remove("exp");
        QJsonObject textExp = good;
        textExp.insert("exp", "1797349939");
        QJsonObject numericShop = good;
        // Replaces the text "0101"; a number could not keep its leading zero.
        numericShop.insert("shopcd", 101);
        QJsonObject noUser = good;
        noUser.remove("userid");
        QTest::newRow("no exp") << noExp;
        QTest::newRow("exp as text") << textExp;
        QTest::newRow("shop code as a number") << numericShop;
        QTest::newRow("no user id") << noUser;
    }

    void refusesSignedPayloadsOfTheWrongShape() {
        QFETCH(QJsonObject, payload);
        // Signed directly with the right key, so the signature holds and the refusal must come
        // from the claims.
        const QByteArray token = JwtCodec(key).encode(payload);
        QVERIFY(!SessionTokens(key, std::chrono::hours(1)).verify(token, issuedAt));
    }

    void refusesTokensOfAnotherKey() {
        const QByteArray token = SessionTokens(key, std::chrono::hours(1)).issue(demoSession(), issuedAt);
        // Verified at the instant of issue, so expiry plays no part and only the key differs.
        QVERIFY(!SessionTokens(QByteArrayLiteral("another-key-another-key-another!!"), std::chrono::hours(1))
                     .verify(token, issuedAt));
    }
};

STAMPDESK_TEST_MAIN(SessionTokensTest)
#include "session_tokens_test.moc"
