#include "app/core/api/app_exception.h"
#include "app/core/api/result_envelope.h"
#include "app/core/model/parse_error.h"
#include "support/test_main.h"

// Lets the enum travel through QTest::addColumn and QFETCH; it stands at global scope, before the
// first use as a column type.
Q_DECLARE_METATYPE(HttpBody::Kind)

class TestResultEnvelope : public QObject {
    Q_OBJECT

private slots:
    void check_data() {
        QTest::addColumn<HttpBody::Kind>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("outcome"); // "ok", "parse" or "refused"
        QTest::addColumn<QString>("message");

        using Kind = HttpBody::Kind;
        const QString refusal = QStringLiteral("스탬프 적립에 실패했습니다.");
        QTest::newRow("0000") << Kind::Json << QByteArray(R"({"resultCd":"0000"})") << false << "ok"
                              << "";
        QTest::newRow("0000 ignores a mistyped resultMsg")
            << Kind::Json << QByteArray(R"({"resultCd":"0000","resultMsg":5})") << false << "ok"
            << "";
        QTest::newRow("9999 on registration")
            << Kind::Json << QByteArray(R"({"resultCd":"9999","resultMsg":"중복"})") << true << "refused"
            << "이미 가입된 회원입니다.";
        QTest::newRow("9999 elsewhere is a refusal")
            << Kind::Json << QByteArray(R"({"resultCd":"9999","resultMsg":"중복"})") << false << "refused"
            << "중복";
        QTest::newRow("refusal with resultMsg")
            << Kind::Json << QByteArray(R"({"resultCd":"1001","resultMsg":"적립 한도를 넘었습니다."})")
            << false << "refused"
            << "적립 한도를 넘었습니다.";
        QTest::newRow("refusal with empty resultMsg")
            << Kind::Json << QByteArray(R"({"resultCd":"1001","resultMsg":""})") << false << "refused"
            << "";
        QTest::newRow("refusal without resultMsg")
            << Kind::Json << QByteArray(R"({"resultCd":"1001"})") << false << "refused" << refusal;
        QTest::newRow("refusal with null resultMsg")
            << Kind::Json << QByteArray(R"({"resultCd":"1001","resultMsg":null})") << false << "refused"
            << refusal;
        QTest::newRow("0000 after a byte order mark is another code")
            << Kind::Json
            << QByteArray("{\"resultCd\":\"\xEF\xBB\xBF"
                          "0000\"}")
            << false << "refused" << refusal;
        QTest::newRow("no resultCd") << Kind::Json << QByteArray("{}") << true << "refused" << refusal;
        QTest::newRow("null resultCd")
            << Kind::Json << QByteArray(R"({"resultCd":null,"resultMsg":"거절"})") << false << "refused"
            << "거절";
        QTest::newRow("resultCd number 0")
            << Kind::Json << QByteArray(R"({"resultCd":0,"resultMsg":"x"})") << false << "parse"
            << "";
        QTest::newRow("resultMsg not text")
            << Kind::Json << QByteArray(R"({"resultCd":"1001","resultMsg":["x"]})") << false << "parse"
            << "";
        QTest::newRow("array body") << Kind::Json << QByteArray(R"([{"resultCd":"0000"}])") << false
                                    << "parse"
                                    << "";
        QTest::newRow("string body") << Kind::Json << QByteArray(R"("0000")") << false << "parse"
                                     << "";
        QTest::newRow("text body") << Kind::Text << QByteArray(R"({"resultCd":"0000"})") << false << "parse"
                                   << "";
        QTest::newRow("no body") << Kind::None << QByteArray() << false << "parse"
                                 << "";
    }
    void check() {
        QFETCH(HttpBody::Kind, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, registration);
        QFETCH(QString, outcome);
        QFETCH(QString, message);

        HttpBody body;
        body.kind = kind;
        if (kind == HttpBody::Kind::Json) {
            body.json = JsonBytes::copyOf(content);
        } else {
            body.text = QString::fromUtf8(content);
        }
        std::optional<std::pair<QString, QString>> special;
        if (registration) {
            special = std::pair{QStringLiteral("9999"), QStringLiteral("이미 가입된 회원입니다.")};
        }

        QString result = QStringLiteral("ok");
        QString thrownMessage;
        try {
            checkResultEnvelope(body, QStringLiteral("스탬프 적립에 실패했습니다."), special);
        } catch (const AppException& refused) {
            result = QStringLiteral("refused");
            thrownMessage = refused.message();
        } catch (const ParseError&) {
            result = QStringLiteral("parse");
        }
        QCOMPARE(result, outcome);
        QCOMPARE(thrownMessage, message);
    }
};

STAMPDESK_TEST_MAIN(TestResultEnvelope)
#include "test_result_envelope.moc"
