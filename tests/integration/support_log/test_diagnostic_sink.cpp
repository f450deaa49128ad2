#include "app/core/api/member_service.h"
#include "app/core/rules/log_masking.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/core/tasks/task_outcome.h"
#include "support/log_lines.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "support/test_tokens.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The process's real standard output, sent to a file while this lives: what a console or the
// journal would get.
class StandardOutputCapture {
public:
    StandardOutputCapture() {
        std::fflush(stdout);
        m_file.open();
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StandardOutputCapture() { restore(); }
    StandardOutputCapture(const StandardOutputCapture&) = delete;
    StandardOutputCapture& operator=(const StandardOutputCapture&) = delete;

    QStringList lines() {
        restore();
        QFile file(m_file.fileName());
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore() {
        if (m_saved >= 0) {
            std::fflush(stdout);
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

// Every diagnostic line goes through one sink that masks it once: standard output and the log file get
// the same masked line, and a refused call's long body is cut after masking.
class TestDiagnosticSink : public QObject {
    Q_OBJECT

    // A refused grant, its body sent by a real server and logged the way the program logs it; the lines
    // standard output and the log file got.
    void refuseGrant(const QByteArray& body, QStringList* printed, QStringList* written) {
        ScriptedServer server;
        server.enqueue(ScriptedReply::json(500, body));
        HttpClientConfig config = HttpClientConfig::defaults();
        config.baseUrl = server.baseUrl();
        config.connectTimeout = 2000ms;
        config.receiveTimeout = 2000ms;
        MemberService service(createHttpClient(config), [](const QString&) {});
        QTemporaryDir root;
        DiagnosticLogFile logFile(root.filePath(QStringLiteral("logs")));
        {
            StandardOutputCapture output;
            auto outcome =
                startTask(service.saveStamp(1, QStringLiteral("01024681234"), QStringLiteral("0101"),
                                            QStringLiteral("header.payload.signature")));
            QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 10000);
            *printed = output.lines();
        }
        logFile.file().waitUntilWritten();
        *written = logFileMessages(logFile.file().filePath());
    }

private slots:
    // A refused write whose body echoes the member's number and a token: neither reaches standard
    // output or the file, which hold the same line.
    void aRefusedBodyIsMaskedEverywhere() {
        const QString token = TestTokens::fromPayload({{"userid", "demo"}, {"shopcd", "0101"}});
        const QByteArray body = QStringLiteral(R"({"echo":{"hp":"010-2468-1234","token":"%1"},)"
                                               R"("note":"Bearer %1","resultCd":"9999"})")
                                    .arg(token)
                                    .toUtf8();
        QStringList printed;
        QStringList written;
        refuseGrant(body, &printed, &written);

        const QString expected =
            QStringLiteral(R"(MemberService.saveStamp response: {"echo":{"hp":"***-****-1234",)"
                           R"("token":"***"},"note":"Bearer ***","resultCd":"9999"})");
        QCOMPARE(printed, QStringList{expected});
        QVERIFY(written.contains(expected));
        for (const QString& part : token.split(QLatin1Char('.'))) {
            QVERIFY(!printed.join(u'\n').contains(part));
            QVERIFY(!written.join(u'\n').contains(part));
        }
    }

    // A body longer than a line may hold, with a number across the bound: it is masked before it is cut,
    // so not one of its digits but the last four could show, and here none does; the line says how many
    // bytes it left out.
    void aLongRefusedBodyIsCutAfterMasking() {
        const QString prefix = QStringLiteral(R"(MemberService.saveStamp response: {"a":")");
        const QString tail = QStringLiteral(R"(","hp":")");
        // The number begins five bytes before the bound.
        const QString padding(kMaskedLineBytes - 5 - prefix.size() - tail.size(), QLatin1Char('x'));
        const QString more(200 * 1024, QLatin1Char('y'));
        const QString line = prefix + padding + tail + QStringLiteral(R"(01012345678","z":")") + more + "\"}";
        QStringList printed;
        QStringList written;
        refuseGrant(line.sliced(prefix.size() - 6).toUtf8(), &printed, &written);

        const QString kept = line.first(kMaskedLineBytes - 5);
        const QString expected =
            kept +
            QStringLiteral(" [cut: %1 bytes left out]").arg(line.toUtf8().size() - kept.toUtf8().size());
        QCOMPARE(printed, QStringList{expected});
        QVERIFY(written.contains(expected));
        // Only the response lines: the failure line's order number holds the date and time, which can
        // read "...0101 23..." on the first of January after 23:00.
        for (const QString& each : written) {
            if (each.startsWith(prefix.first(prefix.indexOf(u':')))) {
                QVERIFY(!each.contains(QStringLiteral("010123")));
            }
        }
    }
};

STAMPDESK_TEST_MAIN(TestDiagnosticSink)
#include "test_diagnostic_sink.moc"
