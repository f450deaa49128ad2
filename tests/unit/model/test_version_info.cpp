#include "app/core/model/parse_error.h"
#include "app/core/model/version_info.h"

#include "support/test_main.h"

#include <QObject>

class TestVersionInfo : public QObject {
    Q_OBJECT

private slots:
    void readsEveryKey() {
        const auto json = nlohmann::json::parse(
            R"({"agentNm":"windows_agent","latestVer":"2.0.2","downloadUrl":"https://example.com/s.exe",)"
            R"("resultCd":"0000","resultMsg":"정상 처리되었습니다.","extra":1})");
        const VersionInfo expected{QStringLiteral("2.0.2"), QStringLiteral("https://example.com/s.exe"),
                                   QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다.")};
        QCOMPARE(VersionInfo::fromJson(json), expected);
    }

    void missingAndNullGiveEmptyText() {
        const auto json = nlohmann::json::parse(R"({"latestVer":null,"resultCd":"0000"})");
        const VersionInfo info = VersionInfo::fromJson(json);
        QCOMPARE(info.resultCd, QStringLiteral("0000"));
        QCOMPARE(info.latestVer, QString());
        QCOMPARE(info.downloadUrl, QString());
        QCOMPARE(info.resultMsg, QString());
    }

    void wrongTypeIsUnreadable_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::newRow("latestVer number")
            << QByteArray(R"({"resultCd":"0000","latestVer":2.02})") << "latestVer";
        QTest::newRow("downloadUrl object")
            << QByteArray(R"({"resultCd":"0000","downloadUrl":{}})") << "downloadUrl";
        QTest::newRow("resultCd number") << QByteArray(R"({"resultCd":0})") << "resultCd";
        QTest::newRow("resultMsg array")
            << QByteArray(R"({"resultCd":"1","resultMsg":["x"]})") << "resultMsg";
        QTest::newRow("agentNm boolean") << QByteArray(R"({"resultCd":"0000","agentNm":true})") << "agentNm";
    }
    void wrongTypeIsUnreadable() {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        try {
            VersionInfo::fromJson(nlohmann::json::parse(body.toStdString()));
            QFAIL("a key of the wrong type was accepted");
        } catch (const ParseError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(key), error.what());
        }
    }

    void notAnObjectIsUnreadable() {
        QVERIFY_THROWS_EXCEPTION(ParseError, VersionInfo::fromJson(nlohmann::json::array()));
    }
};

STAMPDESK_TEST_MAIN(TestVersionInfo)
#include "test_version_info.moc"
