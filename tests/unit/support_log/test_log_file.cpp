#include "app/core/support_log/log_file.h"
#include "support/log_lines.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>
#include <utility>

namespace {

// The line number a test wrote into a line: "line 000123 ...".
int numberOf(const QString& line) {
    static const QRegularExpression number(QStringLiteral(R"( line (\d+) )"));
    return number.match(line).captured(1).toInt();
}

} // namespace

class TestLogFile : public QObject {
    Q_OBJECT

private slots:
    // Lines past the bound go to a new file; five old files are kept, numbered newest first, and
    // together with the current one they hold the newest lines without a gap. Nobody but the user
    // can read them.
    void rotatesAtTheBoundAndKeepsFiveOldFiles() {
        QCOMPARE(LogFile::Limits().maxBytes, 1024 * 1024);
        QCOMPARE(LogFile::Limits().keptFiles, 5);
        // The same rule at a smaller bound, so that eight files' worth of lines is written quickly.
        LogFile::Limits limits;
        limits.maxBytes = 64 * 1024;
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("logs"));
        int unavailable = 0;
        constexpr int kLines = 520;
        {
            LogFile log(
                folder, [&unavailable](const QString&) { ++unavailable; }, limits);
            const QString filler(1000, QLatin1Char('x'));
            for (int index = 1; index <= kLines; ++index) {
                log.write(
                    MaskedLine::of(QStringLiteral("line %1 ").arg(index, 6, 10, QLatin1Char('0')) + filler),
                    0);
            }
        }
        QCOMPARE(unavailable, 0);

        const QString base = folder + QStringLiteral("/stampdesk.log");
        QStringList files{base};
        for (int index = 1; index <= 5; ++index) {
            files.prepend(base + QLatin1Char('.') + QString::number(index));
        }
        QVERIFY(!QFile::exists(base + QStringLiteral(".6")));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 6);

        int expected = 0;
        for (const QString& path : files) {
            const QFileInfo info(path);
            QVERIFY2(info.exists(), qPrintable(path));
            QVERIFY2(info.size() <= limits.maxBytes, qPrintable(path));
            if (path != base) {
                // Full up to the last line that fitted.
                QVERIFY2(info.size() > limits.maxBytes - 1100, qPrintable(path));
            }
            QCOMPARE(info.permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            for (const QString& line : logFileLines(path)) {
                const int number = numberOf(line);
                QVERIFY2(expected == 0 || number == expected + 1, qPrintable(path));
                expected = number;
            }
        }
        QCOMPARE(expected, kLines);
        QCOMPARE(QFileInfo(folder).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Each line opens with the local date and time to the millisecond and the UTC offset.
    void stampsEachLineWithLocalTimeAndOffset() {
        const qint64 at = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 45, 123)).toMSecsSinceEpoch();
        const QString line = LogFile::formatLine(QStringLiteral("Sign-in demo\nsucceeded"), at);
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(at);
        const int offset = local.offsetFromUtc() / 60;
        const QString zone = QStringLiteral("%1%2:%3")
                                 .arg(offset < 0 ? '-' : '+')
                                 .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                                 .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
        QCOMPARE(line, QStringLiteral("2026-12-15 10:30:45.123 ") + zone +
                           QStringLiteral(" Sign-in demo\\nsucceeded"));
    }

    // A folder that cannot be made (its parent is a file: refused even to root) stops the file: the
    // owner hears it once, however many lines follow, and no write waits.
    void unwritableFolderIsReportedOnce() {
        QTemporaryDir root;
        QFile blocker(root.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        std::atomic<int> reports = 0;
        QString reason;
        {
            LogFile log(blocker.fileName() + QStringLiteral("/logs"), [&](const QString& why) {
                reason = why;
                ++reports;
            });
            for (int index = 0; index < 100; ++index) {
                log.write(MaskedLine::of(QStringLiteral("line %1").arg(index)), 0);
                log.waitUntilWritten();
            }
        }
        QCOMPARE(reports.load(), 1);
        QVERIFY2(reason.contains(QStringLiteral("blocker")), qPrintable(reason));
    }

    // Two writers on one folder: the first owns "stampdesk.log", the second writes a file of its own and
    // hears so once. Each file, rotated as often as it fills, holds one writer's lines in order and no
    // other's. When the owner goes, the file is free for the next.
    void aSecondWriterGetsAFileOfItsOwn() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("logs"));
        LogFile::Limits limits;
        limits.maxBytes = 16 * 1024;
        std::mutex mutex;
        QStringList firstNotices;
        QStringList secondNotices;
        const auto collect = [&mutex](QStringList* into) {
            return [&mutex, into](const QString& notice) {
                const std::lock_guard lock(mutex);
                *into << notice;
            };
        };
        QString firstPath;
        QString secondPath;
        {
            LogFile first(folder, collect(&firstNotices), limits);
            LogFile second(folder, collect(&secondNotices), limits);
            firstPath = first.filePath();
            secondPath = second.filePath();
            const QString filler(200, QLatin1Char('x'));
            for (int index = 1; index <= 300; ++index) {
                first.write(
                    MaskedLine::of(QStringLiteral("first line %1 ").arg(index, 6, 10, QLatin1Char('0')) +
                                   filler),
                    0);
                second.write(
                    MaskedLine::of(QStringLiteral("second line %1 ").arg(index, 6, 10, QLatin1Char('0')) +
                                   filler),
                    0);
            }
        }
        QCOMPARE(firstPath, folder + QStringLiteral("/stampdesk.log"));
        QCOMPARE(secondPath,
                 folder + QStringLiteral("/stampdesk-copy-%1.log").arg(QCoreApplication::applicationPid()));
        QCOMPARE(firstNotices, QStringList());
        QCOMPARE(secondNotices.size(), 1);
        QVERIFY2(secondNotices.constFirst().contains(QStringLiteral("in use by another copy")) &&
                     secondNotices.constFirst().endsWith(QDir::toNativeSeparators(secondPath)),
                 qPrintable(secondNotices.constFirst()));

        for (const auto& [path, writer] : {std::pair{firstPath, QStringLiteral("first")},
                                           std::pair{secondPath, QStringLiteral("second")}}) {
            int expected = 0;
            // Oldest first: the highest number, then down to the current file.
            for (int index = 5; index >= 0; --index) {
                const QString file = index == 0 ? path : path + QLatin1Char('.') + QString::number(index);
                for (const QString& line : logFileLines(file)) {
                    QVERIFY2(line.contains(writer + QStringLiteral(" line ")),
                             qPrintable(file + QStringLiteral(": ") + line));
                    const int number = numberOf(line);
                    QVERIFY2(expected == 0 || number == expected + 1, qPrintable(file));
                    expected = number;
                }
            }
            QCOMPARE(expected, 300);
        }

        LogFile next(folder, {});
        QCOMPARE(next.filePath(), firstPath);
    }

    void folderComesFromTheEnvironmentFirst() {
        qputenv("STAMPDESK_LOG_DIR", "/somewhere/else");
        QCOMPARE(LogFile::defaultDirectory(), QStringLiteral("/somewhere/else"));
        qunsetenv("STAMPDESK_LOG_DIR");
        QVERIFY(LogFile::defaultDirectory().endsWith(QStringLiteral("/stampdesk/logs")));
    }
};

STAMPDESK_TEST_MAIN(TestLogFile)
#include "test_log_file.moc"
