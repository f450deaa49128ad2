#include "support/backoffice_process.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

// Enough PBKDF2 iterations for a password check to take a good part of a second in the test build, so that a
// check holding the event loop would show.
const QString slowHashing = QStringLiteral("100000");

QByteArray signInRequest(const QByteArray& password) {
    const QByteArray body = R"({"userid":"demo","password":")" + password + R"("})";
    return "POST /api/Auth/GetToken HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

const QByteArray versionRequest =
    "GET /api/Agent/GetAgentVersionInfo?agent_nm=windows_agent HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// One HTTP/1.1 exchange over a raw socket, so that many can be in flight at once and none is retried.
class Exchange {
public:
    explicit Exchange(const QUrl& server, QList<Exchange*>* answered = nullptr)
        : m_answered(answered) {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] {
            m_received += m_socket.readAll();
            if (isAnswered() && m_answered && !m_answered->contains(this))
                m_answered->append(this);
        });
        m_socket.connectToHost(server.host(), quint16(server.port()));
    }

    QTcpSocket& socket() { return m_socket; }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool isClosed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

    void send(const QByteArray& request) { m_socket.write(request); }

    // The head has arrived and the body it announces.
    bool isAnswered() const {
        const qsizetype headEnd = m_received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        qsizetype length = 0;
        for (const QByteArray& line : m_received.first(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.sliced(15).trimmed().toLongLong();
        }
        return m_received.size() >= headEnd + 4 + length;
    }
    int status() const { return m_received.mid(9, 3).toInt(); }
    QByteArray head() const {
        return m_received.first(std::max<qsizetype>(m_received.indexOf("\r\n\r\n"), 0));
    }
    QJsonObject json() const {
        return QJsonDocument::fromJson(m_received.sliced(m_received.indexOf("\r\n\r\n") + 4)).object();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    QList<Exchange*>* m_answered;
};

using Exchanges = std::vector<std::unique_ptr<Exchange>>;

// Connections opened one after another, so that the server takes them in this order.
Exchanges connected(const QUrl& server, int count, QList<Exchange*>* answered = nullptr) {
    Exchanges exchanges;
    for (int i = 0; i < count; ++i) {
        exchanges.push_back(std::make_unique<Exchange>(server, answered));
        if (!exchanges.back()->socket().waitForConnected(10000))
            return {};
    }
    return exchanges;
}

} // namespace

// The back office under traffic that once held it or locked users out: password checks, idle and surplus
// connections, bursts of new connections.
class BackofficeLoadTest : public QObject {
    Q_OBJECT

private slots:
    void otherCallsAreServedWhileSignInsAreChecked() {
        BackofficeProcess backoffice({QStringLiteral("--pbkdf2-iterations"), slowHashing});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        QList<Exchange*> answered;
        const Exchanges signIns = connected(backoffice.baseUrl(), 2, &answered);
        QCOMPARE(signIns.size(), 2u);
        for (const auto& signIn : signIns) {
            signIn->send(signInRequest("wrong"));
            QVERIFY(signIn->socket().waitForBytesWritten(10000));
        }
        Exchange version(backoffice.baseUrl(), &answered);
        QVERIFY(version.socket().waitForConnected(10000));
        version.send(versionRequest);

        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 3, 30000);
        // Answered while both password checks were still running.
        QCOMPARE(answered.first(), &version);
        QCOMPARE(version.status(), 200);
        for (const auto& signIn : signIns) {
            QCOMPARE(signIn->status(), 401);
            QCOMPARE(signIn->json().value("resultCd").toString(), QStringLiteral("8401"));
        }
    }

    void signInsPastTheLimitAreAnswered429() {
        BackofficeProcess backoffice({QStringLiteral("--pbkdf2-iterations"), slowHashing,
                                      QStringLiteral("--max-concurrent-sign-ins"), QStringLiteral("2")});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        QList<Exchange*> answered;
        const Exchanges signIns = connected(backoffice.baseUrl(), 6, &answered);
        QCOMPARE(signIns.size(), 6u);
        for (const auto& signIn : signIns)
            signIn->send(signInRequest("wrong"));
        QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 6, 60000);

        int refused = 0;
        for (const auto& signIn : signIns) {
            if (signIn->status() == 401)
                continue;
            QCOMPARE(signIn->status(), 429);
            QVERIFY(signIn->head().contains("application/json"));
            QVERIFY(signIn->head().contains("Retry-After: 1"));
            QCOMPARE(signIn->json().value("resultCd").toString(), QStringLiteral("8429"));
            QVERIFY(!signIn->json().value("resultMsg").toString().isEmpty());
            ++refused;
        }
        QVERIFY2(refused >= 1, "no sign-in was refused");
        // The limit counts checks in progress, not sign-ins ever made.
        Exchange again(backoffice.baseUrl());
        QVERIFY(again.socket().waitForConnected(10000));
        again.send(signInRequest(BackofficeProcess::demoPassword().toLatin1()));
        QTRY_VERIFY_WITH_TIMEOUT(again.isAnswered(), 30000);
        QCOMPARE(again.status(), 200);
    }

    void connectionsThatSendNoRequestAreClosed_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a head") << QByteArray("GET /api/Agent/GetAgentVersionInfo HTTP/1.1\r\nHost: ");
        QTest::newRow("a request, then nothing") << versionRequest;
    }

    void connectionsThatSendNoRequestAreClosed() {
        QFETCH(QByteArray, sent);
        BackofficeProcess backoffice({QStringLiteral("--idle-timeout-seconds"), QStringLiteral("1")});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        Exchange idle(backoffice.baseUrl());
        QVERIFY(idle.socket().waitForConnected(10000));
        idle.send(sent);
        QTRY_VERIFY_WITH_TIMEOUT(idle.isClosed(), 15000);
        if (sent == versionRequest)
            QCOMPARE(idle.status(), 200); // answered first, closed once idle
    }

    void pastTheConnectionLimitTheLongestIdleConnectionMakesRoom() {
        BackofficeProcess backoffice({QStringLiteral("--max-connections"), QStringLiteral("4"),
                                      QStringLiteral("--idle-timeout-seconds"), QStringLiteral("600")});
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        const Exchanges idle = connected(backoffice.baseUrl(), 6);
        QCOMPARE(idle.size(), 6u);
        QTRY_VERIFY_WITH_TIMEOUT(idle[0]->isClosed() && idle[1]->isClosed(), 15000);

        // A client with a request is served: the next idle connection makes room for it.
        Exchange version(backoffice.baseUrl());
        QVERIFY(version.socket().waitForConnected(10000));
        version.send(versionRequest);
        QTRY_VERIFY_WITH_TIMEOUT(version.isAnswered(), 15000);
        QCOMPARE(version.status(), 200);
        QTRY_VERIFY_WITH_TIMEOUT(idle[2]->isClosed(), 15000);
        for (int i = 3; i < 6; ++i)
            QVERIFY2(idle[i]->isConnected(), qPrintable(QString::number(i)));
    }

    // While the event loop is busy, new connections wait in the listen queue; with the default backlog of 50,
    // those past it were dropped and reset.
    void aBurstOfConnectionsWaitsForTheBusyServer() {
#ifndef Q_OS_UNIX
        QSKIP("stops the server with SIGSTOP");
#else
        BackofficeProcess backoffice;
        QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
        const qint64 pid = backoffice.processId();
        QVERIFY(pid > 0);
        // A stopped process stands for one that is busy: it accepts nothing until it goes on.
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        const auto resume = qScopeGuard([pid] { ::kill(pid_t(pid), SIGCONT); });
        constexpr int burst = 150;
        Exchanges clients;
        for (int i = 0; i < burst; ++i)
            clients.push_back(std::make_unique<Exchange>(backoffice.baseUrl()));
        const auto connected = [&] {
            return std::count_if(clients.cbegin(), clients.cend(),
                                 [](const auto& c) { return c->isConnected(); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(connected(), burst, 5000);
        ::kill(pid_t(pid), SIGCONT);

        for (const auto& client : clients)
            client->send(versionRequest);
        const auto answered = [&] {
            return std::count_if(clients.cbegin(), clients.cend(),
                                 [](const auto& c) { return c->isAnswered(); });
        };
        QTRY_COMPARE_WITH_TIMEOUT(answered(), burst, 60000);
        for (const auto& client : clients)
            QCOMPARE(client->status(), 200);
#endif
    }
};

STAMPDESK_TEST_MAIN(BackofficeLoadTest)
#include "backoffice_load_test.moc"
