#include "app/core/rules/log_masking.h"
#include "support/test_main.h"
#include "support/test_tokens.h"

#include <QRegularExpression>

namespace {

// A token as the back office issues them: a signed header, the session's claims, a signature.
QString sessionToken(TestTokens::Encoding encoding = TestTokens::Encoding::base64Url) {
    return TestTokens::fromPayload({{"userid", "demo"},
                                    {"usersn", "17"},
                                    {"shopcd", "0101"},
                                    {"shopnm", "메이플로스트 강남점"},
                                    {TestTokens::kExpirationClaim, "2026-12-31T23:59:59"}},
                                   encoding);
}

} // namespace

// What may reach the log file of a line: the same table runs over the bodies the program sends and
// receives and over free text. Every row also states what must not survive.
class TestLogMasking : public QObject {
    Q_OBJECT

private slots:
    void masksSecretsAndKeepsTheRest_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString token = sessionToken();

        QTest::newRow("sign-in body") << R"({"userid":"demo","password":"demo1234"})"
                                      << R"({"userid":"demo","password":"***"})";
        QTest::newRow("sign-in answer")
            << QStringLiteral(R"({"token":"%1"})").arg(token) << R"({"token":"***"})";
        QTest::newRow("stored key and value")
            << QStringLiteral("write jwt_token=%1 failed").arg(token) << "write jwt_token=*** failed";
        QTest::newRow("bearer header")
            << QStringLiteral("Authorization: Bearer %1").arg(token) << "Authorization: Bearer ***";
        QTest::newRow("token in free text")
            << QStringLiteral("refused %1 at the door").arg(token) << "refused *** at the door";
        QTest::newRow("padded token, standard alphabet")
            << QStringLiteral("got %1").arg(sessionToken(TestTokens::Encoding::standardAlphabet))
            << "got ***";
        QTest::newRow("piece of a token") << QStringLiteral("cut: %1").arg(token.left(40)) << "cut: ***";
        QTest::newRow("password in free text") << "retry with password: hunter2!"
                                               << "retry with password: ***";
        QTest::newRow("search body with a full number") << R"({"hp":"01012345678","mbrSn":""})"
                                                        << R"({"hp":"***-****-5678","mbrSn":""})";
        QTest::newRow("order body")
            << R"({"brand_id":"00000002","branch_id":"0101","order_no":"O0101000120261215103045","hp":"01024681234","total_price":"0"})"
            << R"({"brand_id":"00000002","branch_id":"0101","order_no":"O0101000120261215103045","hp":"***-****-1234","total_price":"0"})";
        QTest::newRow("refused body with a memo")
            << "{\"resultCode\":\"9001\",\"memo\":\"단골, 010-9876-5432로 연락\",\"ifCpnMemo\":\"생일 "
               "\\\"쿠폰\\\"\"}"
            << R"({"resultCode":"9001","memo":"***","ifCpnMemo":"***"})";
        QTest::newRow("hyphens") << "member 010-1234-5678 not found"
                                 << "member ***-****-5678 not found";
        QTest::newRow("spaces") << "member 010 1234 5678 not found"
                                << "member ***-****-5678 not found";
        QTest::newRow("old ten-digit number") << "011-123-4567, 0161234567"
                                              << "***-****-4567, ***-****-4567";
        QTest::newRow("from abroad, spaced") << "+82 10-1234-5678"
                                             << "***-****-5678";
        QTest::newRow("from abroad, joined") << "+821012345678 and 821087654321"
                                             << "***-****-5678 and ***-****-4321";
        QTest::newRow("from abroad, with the 0") << "+82 (0)10 1234 5678"
                                                 << "***-****-5678";
        QTest::newRow("next to Korean text") << "휴대폰01012345678번"
                                             << "휴대폰***-****-5678번";
        // Numbers support needs stay whole.
        QTest::newRow("four digits searched") << R"({"hp":"5678","mbrSn":""})"
                                              << R"({"hp":"5678","mbrSn":""})";
        QTest::newRow("order and date") << "order O0101000120261215103045 at 2026-12-15 10:30:45.123 +09:00"
                                        << "order O0101000120261215103045 at 2026-12-15 10:30:45.123 +09:00";
        QTest::newRow("not a mobile number") << "02-1234-5678, 0101234567890, 12010123456"
                                             << "02-1234-5678, 0101234567890, 12010123456";
        QTest::newRow("address and version") << "stampdesk 2.0.1+2, back office http://127.0.0.1:18080"
                                             << "stampdesk 2.0.1+2, back office http://127.0.0.1:18080";
    }
    void masksSecretsAndKeepsTheRest() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString masked = maskSecrets(text);
        QCOMPARE(masked, expected);
        QVERIFY(!masked.contains(QStringLiteral("demo1234")));
        QVERIFY(!masked.contains(QStringLiteral("eyJ")));
        static const QRegularExpression fullNumber(
            QStringLiteral(R"((?<![0-9])01[016-9][\s-]?[0-9]{3,4}[\s-]?[0-9]{4}(?![0-9]))"));
        QVERIFY2(!masked.contains(fullNumber), qPrintable(masked));
    }
};

STAMPDESK_TEST_MAIN(TestLogMasking)
#include "test_log_masking.moc"
