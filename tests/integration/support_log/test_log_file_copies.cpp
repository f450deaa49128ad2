#include "support/log_lines.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

// A copy of the program's log file use, in a process of its own, running until it is told to stop.
class Copy {
public:
    Copy(const QString& folder, const QString& name) {
        m_process.setProgram(QStringLiteral(STAMPDESK_LOG_FILE_WRITER));
        m_process.setArguments({folder, name});
        m_process.start();
    }

    bool ready() {
        while (!m_output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(10000)) {
                return false;
            }
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }

    // Lets it end; what it printed.
    QString stop() {
        m_process.write("stop\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
        m_output += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_output);
    }

    // Ends it as a crash would, without letting go of anything.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

// Two copies of the program at once, as a worker who starts it twice has them: the first owns the log
// file, the second writes one of its own and says so once on standard output.
class TestLogFileCopies : public QObject {
    Q_OBJECT

private slots:
    void aSecondCopyWritesAFileOfItsOwn() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("logs"));
        Copy first(folder, QStringLiteral("first"));
        QVERIFY(first.ready());
        Copy second(folder, QStringLiteral("second"));
        QVERIFY(second.ready());
        const QString ownFile = folder + QStringLiteral("/stampdesk-copy-%1.log").arg(second.pid());
        const QString secondOutput = second.stop();
        const QString firstOutput = first.stop();

        const QString notice =
            QStringLiteral("Log file %1 is in use by another copy of the program: this copy "
                           "writes %2")
                .arg(QDir::toNativeSeparators(folder + QStringLiteral("/stampdesk.log")),
                     QDir::toNativeSeparators(ownFile));
        QCOMPARE(secondOutput, notice + QStringLiteral("\nready\n"));
        QCOMPARE(firstOutput, QStringLiteral("ready\n"));
        QCOMPARE(logFileMessages(folder + QStringLiteral("/stampdesk.log")),
                 (QStringList{QStringLiteral("copy first started"), QStringLiteral("copy first stopping")}));
        QCOMPARE(logFileMessages(ownFile), (QStringList{QStringLiteral("copy second started"), notice,
                                                        QStringLiteral("copy second stopping")}));

        // Both gone: the next copy owns the file again.
        Copy third(folder, QStringLiteral("third"));
        QVERIFY(third.ready());
        QCOMPARE(third.stop(), QStringLiteral("ready\n"));
        QCOMPARE(logFileMessages(folder + QStringLiteral("/stampdesk.log")).constLast(),
                 QStringLiteral("copy third stopping"));

        // A copy that died holding the file: its lock is stale, and the next copy owns the file.
        Copy crashed(folder, QStringLiteral("crashed"));
        QVERIFY(crashed.ready());
        crashed.kill();
        Copy fourth(folder, QStringLiteral("fourth"));
        QVERIFY(fourth.ready());
        QCOMPARE(fourth.stop(), QStringLiteral("ready\n"));
        QCOMPARE(logFileMessages(folder + QStringLiteral("/stampdesk.log")).constLast(),
                 QStringLiteral("copy fourth stopping"));
    }
};

STAMPDESK_TEST_MAIN(TestLogFileCopies)
#include "test_log_file_copies.moc"
