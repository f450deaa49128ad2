#include "app/core/model/auth_state.h"
#include "app/core/model/iso_date_time.h"
#include "app/core/model/jwt_payload.h"
#include "support/test_main.h"
#include "support/test_tokens.h"

#include <QScopeGuard>
#include <QTimeZone>

using nlohmann::json;
using TestTokens::Encoding;

namespace {
// A payload whose base64 form contains both "-" and "_" in the URL alphabet ("+" and "/" in
// the standard one), so the alphabet matters.
const json kFullPayload = {{"userid", "staff01"}, {"usersn", "17"},
                           {"shopcd", "S001"},    {"shopnm", "강남점 ~?>"},
                           {"usertoken", "ut-1"}, {TestTokens::kExpirationClaim, "2030-01-01T00:00:00Z"}};
} // namespace

class TestAuthState : public QObject {
    Q_OBJECT

private slots:
    void decodeJwt_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("decodes");

        QTest::newRow("base64url without padding") << TestTokens::fromPayload(kFullPayload) << true;
        QTest::newRow("base64url with padding")
            << TestTokens::fromPayload(kFullPayload, Encoding::base64UrlPadded) << true;
        QTest::newRow("standard alphabet")
            << TestTokens::fromPayload(kFullPayload, Encoding::standardAlphabet) << true;
        QTest::newRow("two parts") << TestTokens::fromPayload(kFullPayload).section(u'.', 0, 1) << false;
        QTest::newRow("four parts") << TestTokens::fromPayload(kFullPayload) + ".x" << false;
        QTest::newRow("not base64") << QStringLiteral("a.%%%.c") << false;
        QTest::newRow("bad UTF-8") << TestTokens::fromPayloadBytes(QByteArray("{\"userid\":\"\xC3\x28\"}"))
                                   << false;
        QTest::newRow("not JSON") << TestTokens::fromPayloadBytes("userid=staff01") << false;
        QTest::newRow("JSON array") << TestTokens::fromPayloadBytes("[1,2]") << false;
        QTest::newRow("JSON string") << TestTokens::fromPayloadBytes("\"x\"") << false;
        QTest::newRow("nested past the bound")
            << TestTokens::fromPayloadBytes(R"({"shopnm":"강남점 ~?>","x":)" + QByteArray(64, '[') +
                                            QByteArray(64, ']') + "}")
            << false;
        QTest::newRow("empty") << QString() << false;
    }
    void decodeJwt() {
        QFETCH(QString, token);
        QFETCH(bool, decodes);
        const auto payload = ::decodeJwt(token);
        QCOMPARE(payload.has_value(), decodes);
        if (decodes) {
            QCOMPARE(payload->at("shopnm").get<std::string>(), std::string("강남점 ~?>"));
        }
    }

    void buildAuthState_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("userid");
        QTest::addColumn<QString>("shopcd"); // "-" for absent
        QTest::addColumn<QString>("shopnm");
        QTest::addColumn<QString>("expiration");

        QTest::newRow("all claims") << TestTokens::fromPayload(kFullPayload) << "staff01"
                                    << "S001"
                                    << "강남점 ~?>"
                                    << "2030-01-01T00:00:00Z";
        QTest::newRow("no userid claim: the typed id")
            << TestTokens::fromPayload({{"shopcd", "S001"}}) << "typed-id"
            << "S001"
            << "-"
            << "-";
        QTest::newRow("no shop claims") << TestTokens::fromPayload({{"userid", "u"}}) << "u"
                                        << "-"
                                        << "-"
                                        << "-";
        QTest::newRow("non-string claims count as absent")
            << TestTokens::fromPayload({{"userid", 42},
                                        {"shopcd", nullptr},
                                        {"shopnm", {{"a", 1}}},
                                        {TestTokens::kExpirationClaim, 1893456000}})
            << "typed-id"
            << "-"
            << "-"
            << "-";
        QTest::newRow("undecodable token keeps token and id") << QStringLiteral("not-a-jwt") << "typed-id"
                                                              << "-"
                                                              << "-"
                                                              << "-";
    }
    void buildAuthState() {
        QFETCH(QString, token);
        QFETCH(QString, userid);
        QFETCH(QString, shopcd);
        QFETCH(QString, shopnm);
        QFETCH(QString, expiration);
        const auto optional = [](const QString& v) {
            return v == "-" ? std::nullopt : std::optional<QString>(v);
        };

        const AuthState state = ::buildAuthState(token, QStringLiteral("typed-id"));
        QCOMPARE(state.status, AuthStatus::authenticated);
        QCOMPARE(state.token, std::optional<QString>(token));
        QCOMPARE(state.userid, std::optional<QString>(userid));
        QCOMPARE(state.shopcd, optional(shopcd));
        QCOMPARE(state.shopnm, optional(shopnm));
        QCOMPARE(state.expiration, optional(expiration));
        QVERIFY(!state.sessionExpired);
    }

    void isTokenExpired_data() {
        QTest::addColumn<QString>("expiration");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("expired");

        const QDateTime instant(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
        QTest::newRow("past") << "2026-03-01T08:59:59Z" << instant << true;
        QTest::newRow("exactly now") << "2026-03-01T09:00:00Z" << instant << false;
        QTest::newRow("one millisecond later") << "2026-03-01T09:00:00Z" << instant.addMSecs(1) << true;
        QTest::newRow("future") << "2026-03-01T09:00:01Z" << instant << false;
        QTest::newRow("fraction") << "2026-03-01T08:59:59.999Z" << instant << true;
        QTest::newRow("offset east") << "2026-03-01T17:59:59+09:00" << instant << true;
        QTest::newRow("offset east, valid") << "2026-03-01T18:00:00+0900" << instant << false;
        QTest::newRow("offset hours only") << "2026-03-01T04:00:00-05" << instant << false;
        QTest::newRow("space separator") << "2026-03-01 08:00:00Z" << instant << true;
        QTest::newRow("compact date") << "20260301T0859Z" << instant << true;
        QTest::newRow("zone without a time is unreadable") << "2026-03-01Z" << instant << false;
        QTest::newRow("unparsable seconds count") << "1772355600" << instant << false;
        QTest::newRow("unparsable layout") << "01/03/2026 08:00" << instant << false;
        QTest::newRow("impossible date") << "2026-02-30T00:00:00Z" << instant << false;
        QTest::newRow("empty") << "" << instant << false;

        // Offsets a QTimeZone cannot hold (beyond ±14:00) still name an instant.
        const QDateTime east(QDate(2028, 2, 29), QTime(8, 0), QTimeZone::utc()); // 23:00 at +15:00
        QTest::newRow("+15:00, at the instant") << "2028-02-29T23:00+15:00" << east << false;
        QTest::newRow("+15:00, a second later") << "2028-02-29T23:00+15:00" << east.addSecs(1) << true;
        const QDateTime west(QDate(2028, 3, 1), QTime(14, 0), QTimeZone::utc()); // 23:00 at -15:00
        QTest::newRow("-15:00, at the instant") << "2028-02-29T23:00-15:00" << west << false;
        QTest::newRow("-15:00, a second later") << "2028-02-29T23:00-15:00" << west.addSecs(1) << true;
        QTest::newRow("+23:59, a second early")
            << "2028-03-01T00:00+23:59" << QDateTime(QDate(2028, 2, 29), QTime(0, 0, 59), QTimeZone::utc())
            << false;
        QTest::newRow("+23:59, a second late")
            << "2028-03-01T00:00+23:59" << QDateTime(QDate(2028, 2, 29), QTime(0, 1, 1), QTimeZone::utc())
            << true;
    }
    void isTokenExpired() {
        QFETCH(QString, expiration);
        QFETCH(QDateTime, now);
        QFETCH(bool, expired);
        // A readable text names a valid instant; an invalid one would compare as some other time.
        const auto parsed = parseIsoInstant(expiration);
        QVERIFY(!parsed || parsed->isValid());
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.token = QStringLiteral("t");
        state.expiration = expiration;
        QCOMPARE(state.isTokenExpired(now), expired);
    }

    // Without a designator the text is local time: on a machine east of Greenwich the same
    // wall-clock text expires earlier than its "Z" form.
    void isTokenExpired_localTime() {
        qputenv("TZ", "Asia/Seoul");
        tzset();
        AuthState local;
        local.expiration = QStringLiteral("2026-03-01T18:00:00");
        AuthState utc;
        utc.expiration = QStringLiteral("2026-03-01T18:00:00Z");
        const QDateTime now(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc()); // 18:30 in Seoul
        QVERIFY(local.isTokenExpired(now));
        QVERIFY(!utc.isTokenExpired(now));
        qunsetenv("TZ");
        tzset();
    }

    // A local wall-clock time that the clocks skip reads as the time after the gap, as Qt's date
    // arithmetic moves it; a time the clocks pass twice reads as one of the two.
    void isTokenExpired_localTransitions_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expiration");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("expired");

        const auto utc = [](int month, int day, int hour, int minute, int second) {
            return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), QTimeZone::utc());
        };
        // Berlin skips 02:00 to 03:00 on 29 March 2026: 02:30 is taken as 03:30 CEST, 01:30 UTC.
        QTest::newRow("Berlin gap, a second early")
            << QByteArray("Europe/Berlin") << "2026-03-29T02:30" << utc(3, 29, 1, 29, 59) << false;
        QTest::newRow("Berlin gap, at the instant")
            << QByteArray("Europe/Berlin") << "2026-03-29T02:30:00" << utc(3, 29, 1, 30, 0) << false;
        QTest::newRow("Berlin gap, a second late")
            << QByteArray("Europe/Berlin") << "2026-03-29 02:30" << utc(3, 29, 1, 30, 1) << true;
        QTest::newRow("Berlin, the hour passed twice, before both")
            << QByteArray("Europe/Berlin") << "2026-10-25T02:30" << utc(10, 25, 0, 29, 59) << false;
        QTest::newRow("Berlin, the hour passed twice, after both")
            << QByteArray("Europe/Berlin") << "2026-10-25T02:30" << utc(10, 25, 1, 30, 1) << true;
        QTest::newRow("Los Angeles gap, a second late")
            << QByteArray("America/Los_Angeles") << "2026-03-08T02:15" << utc(3, 8, 10, 15, 1) << true;
        QTest::newRow("Los Angeles gap, a second early")
            << QByteArray("America/Los_Angeles") << "2026-03-08T02:15" << utc(3, 8, 10, 14, 59) << false;
    }
    void isTokenExpired_localTransitions() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, expiration);
        QFETCH(QDateTime, now);
        QFETCH(bool, expired);
        qputenv("TZ", zone);
        tzset();
        const auto restore = qScopeGuard([] {
            qunsetenv("TZ");
            tzset();
        });
        const auto parsed = parseIsoInstant(expiration);
        QVERIFY(parsed && parsed->isValid());
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.token = QStringLiteral("t");
        state.expiration = expiration;
        QCOMPARE(state.isTokenExpired(now), expired);
    }

    void statusText() {
        QCOMPARE(authStatusText(AuthStatus::unknown), QStringLiteral("AuthStatus.unknown"));
        QCOMPARE(authStatusText(AuthStatus::unauthenticated), QStringLiteral("AuthStatus.unauthenticated"));
    }
};

STAMPDESK_TEST_MAIN(TestAuthState)
#include "test_auth_state.moc"
