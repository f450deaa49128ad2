#include "app/core/rules/log_masking.h"
#include "support/test_main.h"
#include "support/test_tokens.h"

#include <QRegularExpression>

namespace {

// A token as the back office issues them: a signed header, the session's claims, a signature.
QString sessionToken(TestTokens::Encoding encoding = TestTokens::Encoding::base64Url) {
    // The encoding is a parameter because one row needs the standard alphabet; the other rows take
    // the base64url default.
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

        // Ways round the masking that fuzzing found: each must stay closed.
        // The sign-in body for a typed id `pwd":`: the key read in the raw text takes the comma with it.
        QTest::newRow("escaped quote before a password")
            << "{\"userid\":\"pwd\\\":\",\"password\":\"=n-=\"}"
            << "{\"userid\":\"pwd\\\":\"***\"password\":\"***\"}";
        QTest::newRow("token glued to dotted text")
            << QStringLiteral("GET https://stampdesk.example/%1").arg(token)
            << "GET https://stampdesk.example/***";
        QTest::newRow("Unicode dashes")
            << "010\u20101234\u20115678 010\u20121234\u20135678 010\u20141234\u20155678"
            << "***-****-5678 ***-****-5678 ***-****-5678";
        QTest::newRow("minus sign and full-width hyphen") << "010\u22121234\uFF0D5678"
                                                          << "***-****-5678";
        QTest::newRow("no-break spaces") << "010\u00A01234\u00A05678"
                                         << "***-****-5678";
        QTest::newRow("full-width digits") << "０１０-１２３４-５６７８"
                                           << "***-****-5678";
        QTest::newRow("blanks around the hyphens") << "010 - 1234 - 5678"
                                                   << "***-****-5678";
        QTest::newRow("slash and underscore") << "010/1234/5678, 010_1234_5678"
                                              << "***-****-5678, ***-****-5678";
        QTest::newRow("international prefix 0082") << "0082-10-1234-5678"
                                                   << "***-****-5678";
        QTest::newRow("keys glued to a word") << "newpassword=hunter2 user_password=hunter2"
                                              << "newpassword=*** user_password=***";
        QTest::newRow("memo with a spaced number") << "memo: 010 1234 5678"
                                                   << "memo: ***";
        QTest::newRow("memo holding an object") << R"({"memo":{"a":1,"text":"private"}})"
                                                << R"({"memo":***})";
        // What only the structure shows.
        QTest::newRow("escaped digits")
            << R"({"hp":"\u0030\u0031\u0030\u0031\u0032\u0033\u0034\u0035\u0036\u0037\u0038"})"
            << R"({"hp":"***"})";
        QTest::newRow("escaped slashes in a token")
            << QStringLiteral(R"({"t":"%1"})")
                   .arg(sessionToken(TestTokens::Encoding::standardAlphabet)
                            .replace(u'/', QStringLiteral("\\/")))
            << R"({"t":"***"})";
        QTest::newRow("escaped key") << R"({"pass\u0077ord":"hunter2"})"
                                     << R"({"pass\u0077ord":"***"})";
        QTest::newRow("secret deep in a body") << R"({"a":[{"b":{"jwt_token":"x1y2z3"}}],"hp":"5678"})"
                                               << R"({"a":[{"b":{"jwt_token":"***"}}],"hp":"5678"})";
    }
    void masksSecretsAndKeepsTheRest() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString masked = maskSecrets(text);
        QCOMPARE(masked, expected);
        for (const char* secret : {"demo1234", "eyJ", "hunter2", "private", "=n-=", "x1y2z3"}) {
            QVERIFY2(!masked.contains(QLatin1String(secret)), secret);
        }
        static const QRegularExpression fullNumber(
            QStringLiteral(R"((?<![0-9])01[016-9][\s-]?[0-9]{3,4}[\s-]?[0-9]{4}(?![0-9]))"));
        QVERIFY2(!masked.contains(fullNumber), qPrintable(masked));
    }

    // The line is cut after it is masked: what is cut keeps no more of a secret than masking leaves,
    // the cut says how many bytes (UTF-8) it left out, and a long secret masked to "***" needs no cut.
    void cutsTheMaskedLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString padding(kMaskedLineBytes - 5, QLatin1Char('x'));
        QTest::newRow("number across the bound")
            << padding + QStringLiteral("01012345678") + QString(100, QLatin1Char('y'))
            << padding + QStringLiteral(" [cut: 111 bytes left out]");
        const QString shorter(kMaskedLineBytes - 13, QLatin1Char('x'));
        QTest::newRow("number just within the bound")
            << shorter + QStringLiteral("01012345678") + QString(100, QLatin1Char('y'))
            << shorter + QStringLiteral("***-****-5678 [cut: 100 bytes left out]");
        QTest::newRow("long secret masked") << QStringLiteral("password=") + QString(100000, QLatin1Char('a'))
                                            << QStringLiteral("password=***");
        QTest::newRow("Korean text, in bytes")
            << QString(2000, QChar(u'가'))
            << QString(1365, QChar(u'가')) + QStringLiteral(" [cut: 1905 bytes left out]");
        // Longer than the first window read: the copy needs what comes after it.
        const QString body = QStringLiteral(R"({"password":")") + QString(20000, QLatin1Char('a')) +
                             QStringLiteral(R"(","hp":"01012345678","memo":{"x":"private"},"n":)");
        const QString maskedStart =
            QStringLiteral(R"({"password":"***","hp":"***-****-5678","memo":***,"n":)");
        const qsizetype keptDigits = kMaskedLineBytes - maskedStart.size();
        QTest::newRow("secret longer than the first window")
            << body + QString(5000, QLatin1Char('1')) + QStringLiteral("}")
            << maskedStart + QString(keptDigits, QLatin1Char('1')) +
                   QStringLiteral(" [cut: %1 bytes left out]").arg(5000 - keptDigits + 1);
    }
    void cutsTheMaskedLine() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString masked = maskSecrets(text);
        QCOMPARE(masked, expected);
        QVERIFY(!masked.contains(QStringLiteral("0101234")));
        // Read whole, without windows, the line is the same.
        QCOMPARE(maskSecretsWithin(text, kMaskedLineBytes, text.size()), masked);
    }
};

STAMPDESK_TEST_MAIN(TestLogMasking)
#include "test_log_masking.moc"
