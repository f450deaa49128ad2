#include "api_client.h"

#include "support/backoffice_process.h"
#include "support/scripted_server.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject searchBody(const QString& digits) {
    return QJsonObject{{"hp", digits}, {"mbrSn", ""}};
}

} // namespace

class BackofficeLifecycleTest : public QObject {
    Q_OBJECT

private slots:
    void dataSurvivesARestart() {
        QTemporaryDir data;
        BackofficeProcess backoffice(BackofficeProcess::Options{.extraArguments = {},
                                                                .dataDir = data.path(),
                                                                .seedDemo = true,
                                                                .startTimeout = std::chrono::seconds(120)});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        QString token;
        {
            ApiClient client(backoffice.baseUrl());
            token = client.signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword());
            QVERIFY(!token.isEmpty());
            QCOMPARE(client
                         .post(QStringLiteral("/api/Member/AddTempMember"),
                               QJsonObject{{"hp", "01024242424"}, {"joinType", "PC"}}, token)
                         .json.value("resultCd")
                         .toString(),
                     QStringLiteral("0000"));
        }
        backoffice.stop();
        QVERIFY(!backoffice.isRunning());
        QVERIFY(backoffice.output().contains(QStringLiteral("stampdesk-backoffice stopped")));

        // Seeding again adds nothing twice; the signing key was kept, so the old token still works.
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        ApiClient client(backoffice.baseUrl());
        const ApiResponse found =
            client.post(QStringLiteral("/api/Member/SearchMember"), searchBody("2424"), token);
        QVERIFY2(found.status == 200, qPrintable(found.errorString + backoffice.output()));
        QCOMPARE(found.json.value("memberInfos").toArray().size(), 1);
        QCOMPARE(client.post(QStringLiteral("/api/Member/SearchMember"), searchBody("1234"), token)
                     .json.value("memberInfos")
                     .toArray()
                     .size(),
                 6);
        QCOMPARE(QFile::permissions(data.filePath(QStringLiteral("signing.key"))),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
    }

    void theDemoPasswordIsASetting() {
        BackofficeProcess backoffice(BackofficeProcess::Options{
            .extraArguments = {QStringLiteral("--demo-password"), QStringLiteral("counter-demo-7")},
            .dataDir = {},
            .seedDemo = true,
            .startTimeout = std::chrono::seconds(120)});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        ApiClient client(backoffice.baseUrl());
        QVERIFY(client.signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword()).isEmpty());
        QVERIFY(!client.signIn(BackofficeProcess::demoUserId(), QStringLiteral("counter-demo-7")).isEmpty());
    }

    void servesHttpsWithTheGivenCertificate() {
        QTemporaryDir certificates;
        QString error;
        const auto identity = ScriptedServer::generateTlsIdentity(certificates.path(), &error);
        if (!identity)
            QSKIP(qPrintable(error));
        BackofficeProcess backoffice(BackofficeProcess::Options{
            .extraArguments = {QStringLiteral("--tls-cert"),
                               certificates.filePath(QStringLiteral("server.pem")),
                               QStringLiteral("--tls-key"),
                               certificates.filePath(QStringLiteral("server.key"))},
            .dataDir = {},
            .seedDemo = true,
            .startTimeout = std::chrono::seconds(120)});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        QCOMPARE(backoffice.baseUrl().scheme(), QStringLiteral("https"));

        ApiClient trusting(backoffice.baseUrl());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(identity->authority);
        trusting.setSslConfiguration(configuration);
        const ApiResponse answer =
            trusting.get(QStringLiteral("/api/Agent/GetAgentVersionInfo?agent_nm=windows_agent"));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.json.value("resultCd").toString(), QStringLiteral("0000"));
        QVERIFY(
            !trusting.signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword()).isEmpty());

        ApiClient stranger(backoffice.baseUrl());
        const ApiResponse refused =
            stranger.get(QStringLiteral("/api/Agent/GetAgentVersionInfo?agent_nm=windows_agent"));
        QCOMPARE(refused.status, 0);
        QCOMPARE(refused.error, QNetworkReply::SslHandshakeFailedError);
    }

    void refusesUnsafeOrWrongSettings_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("demo password on all interfaces")
            << QStringList{"--host", "0.0.0.0", "--seed", "demo"} << 2 << "default password";
        QTest::newRow("host name") << QStringList{"--host", "example.com"} << 2 << "--host";
        QTest::newRow("certificate without key") << QStringList{"--tls-cert", "cert.pem"} << 2 << "--tls-key";
        QTest::newRow("unknown seed") << QStringList{"--seed", "everything"} << 2 << "--seed";
        QTest::newRow("port out of range") << QStringList{"--port", "70000"} << 2 << "--port";
        QTest::newRow("too few iterations")
            << QStringList{"--pbkdf2-iterations", "10"} << 2 << "--pbkdf2-iterations";
        QTest::newRow("no time to send a request")
            << QStringList{"--idle-timeout-seconds", "0"} << 2 << "--idle-timeout-seconds";
        QTest::newRow("one connection") << QStringList{"--max-connections", "1"} << 2 << "--max-connections";
        QTest::newRow("no sign-ins") << QStringList{"--max-concurrent-sign-ins", "0"} << 2
                                     << "--max-concurrent-sign-ins";
        QTest::newRow("unknown option") << QStringList{"--verbose"} << 2 << "verbose";
        QTest::newRow("shared signing key")
            << QStringList{"--signing-key-file", "shared.key"} << 1 << "chmod 600";
        QTest::newRow("short signing key")
            << QStringList{"--signing-key-file", "short.key"} << 1 << "shorter";
        QTest::newRow("missing signing key")
            << QStringList{"--signing-key-file", "none.key"} << 1 << "does not exist";
    }

    void refusesUnsafeOrWrongSettings() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QTemporaryDir data;
        writeKey(data.filePath(QStringLiteral("shared.key")), QByteArray(48, 'k'),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        writeKey(data.filePath(QStringLiteral("short.key")), QByteArray(16, 'k'),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (QString& argument : arguments) {
            if (argument.endsWith(QLatin1String(".key")))
                argument = data.filePath(argument);
        }
        const auto [code, output] = runToEnd(QStringList{"--port", "0", "--data", data.path()} + arguments);
        QCOMPARE(code, exitCode);
        QVERIFY2(output.contains(message), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("listening")));
    }

    void aDatabaseWithTheDefaultDemoPasswordStaysOnLoopback() {
        QTemporaryDir data;
        {
            BackofficeProcess seeded(BackofficeProcess::Options{.extraArguments = {},
                                                                .dataDir = data.path(),
                                                                .seedDemo = true,
                                                                .startTimeout = std::chrono::seconds(120)});
            QVERIFY2(seeded.start(), qPrintable(seeded.errorString()));
        }
        const auto [code, output] = runToEnd({"--host", "0.0.0.0", "--port", "0", "--data", data.path()});
        QCOMPARE(code, 2);
        QVERIFY2(output.contains(QStringLiteral("default password")), qPrintable(output));
    }

    void helpNamesEverySetting() {
        const auto [code, output] = runToEnd({"--help"});
        QCOMPARE(code, 0);
        for (const char* option :
             {"--host", "--port", "--data", "--seed", "--latest-version", "--download-url", "--tls-cert",
              "--tls-key", "--signing-key-file", "--demo-password", "--idle-timeout-seconds",
              "--max-connections", "--max-concurrent-sign-ins"})
            QVERIFY2(output.contains(QLatin1String(option)), option);
    }

private:
    static void writeKey(const QString& path, const QByteArray& key, QFileDevice::Permissions permissions) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(key);
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

    static std::pair<int, QString> runToEnd(const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(BackofficeProcess::executablePath(), arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return {-1, QStringLiteral("did not end")};
        }
        return {process.exitCode(), QString::fromUtf8(process.readAll())};
    }
};

STAMPDESK_TEST_MAIN(BackofficeLifecycleTest)
#include "backoffice_lifecycle_test.moc"
