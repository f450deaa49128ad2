#include "app/core/support_log/log_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr auto kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr auto kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString offsetText(int offsetSeconds) {
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    const int minutes = qAbs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString LogFile::defaultDirectory() {
    const QString chosen = qEnvironmentVariable("STAMPDESK_LOG_DIR");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    // The generic folder, not the application's: on Windows that is %LOCALAPPDATA% itself, so the
    // file is where support staff are told to look whatever the organisation name says.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/stampdesk/logs");
}

LogFile::LogFile(QString directory, NoticeHandler onNotice)
    : LogFile(std::move(directory), std::move(onNotice), Limits()) {}

LogFile::LogFile(QString directory, NoticeHandler onNotice, Limits limits)
    : m_directory(std::move(directory))
    , m_onNotice(std::move(onNotice))
    , m_limits(limits)
    , m_filePath(claimFile())
    , m_thread([this] { run(); }) {}

LogFile::~LogFile() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

QString LogFile::claimFile() {
    const QString shared = m_directory + QLatin1Char('/') + kFileName;
    // The lock needs the folder; when it cannot be made, opening the file says so.
    if (!QDir(m_directory).mkpath(QStringLiteral("."))) {
        return shared;
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Several files in one process happen only in tests; each still gets a name of its own.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString path =
            attempt == 0 ? shared
                         : m_directory + QStringLiteral("/stampdesk-copy-") + pid +
                               (attempt == 1 ? QString() : QLatin1Char('-') + QString::number(attempt)) +
                               QStringLiteral(".log");
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // Never stale while its owner runs, however long: only a dead owner's lock is taken over.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            if (attempt > 0) {
                m_sharedNotice = QStringLiteral("Log file %1 is in use by another copy of the program: "
                                                "this copy writes %2")
                                     .arg(QDir::toNativeSeparators(shared), QDir::toNativeSeparators(path));
            }
            return path;
        }
    }
    return shared;
}

QString LogFile::formatLine(const QString& text, qint64 msecsSinceEpoch) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch);
    QString body = text;
    // One entry, one line: a body's own line breaks would read as entries of their own.
    body.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")) + offsetText(at.offsetFromUtc()) +
           QLatin1Char(' ') + body;
}

void LogFile::write(const MaskedLine& line, qint64 msecsSinceEpoch) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_unavailable || m_stopping) {
            return;
        }
        if (m_queue.size() >= m_limits.queuedLines) {
            ++m_dropped;
            return;
        }
        m_queue.push_back({line.text(), msecsSinceEpoch});
        ++m_queuedCount;
    }
    m_wake.notify_one();
}

void LogFile::waitUntilWritten() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_queuedCount;
    m_written.wait(lock, [&] { return m_unavailable || m_writtenCount >= target; });
}

void LogFile::run() {
    if (!m_sharedNotice.isEmpty() && m_onNotice) {
        m_onNotice(m_sharedNotice);
    }
    bool opened = open();
    std::unique_lock lock(m_mutex);
    if (!opened) {
        m_unavailable = true;
        m_queue.clear();
        m_written.notify_all();
        return;
    }
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty() && m_stopping) {
            break;
        }
        std::deque<Entry> batch;
        batch.swap(m_queue);
        const std::uint64_t dropped = std::exchange(m_dropped, 0);
        lock.unlock();

        // Formatting happens here, off the caller's thread; the lines came masked.
        QByteArray bytes;
        if (dropped > 0) {
            bytes += formatLine(
                         QStringLiteral("%1 diagnostic lines dropped: the log file fell behind").arg(dropped),
                         QDateTime::currentMSecsSinceEpoch())
                         .toUtf8() +
                     '\n';
        }
        for (const Entry& entry : batch) {
            const QByteArray line = formatLine(entry.text, entry.msecsSinceEpoch).toUtf8() + '\n';
            const qint64 pending = m_fileSize + bytes.size();
            // A file holds at least one line, however long.
            if (opened && pending > 0 && pending + line.size() > m_limits.maxBytes) {
                opened = append(bytes) && rotate();
                bytes.clear();
            }
            bytes += line;
        }
        opened = opened && append(bytes);

        lock.lock();
        m_writtenCount += batch.size();
        if (!opened) {
            m_unavailable = true;
            m_queue.clear();
        }
        m_written.notify_all();
        if (m_unavailable) {
            break;
        }
    }
    m_file.reset();
}

bool LogFile::open() {
    QDir folder(m_directory);
    const bool made = folder.exists() || folder.mkpath(QStringLiteral("."));
#ifndef Q_OS_WIN
    if (made) {
        // A folder made earlier, or by hand, is narrowed too.
        QFile::setPermissions(m_directory, kPrivateFolder);
    }
#endif
    if (!made) {
        stop(QStringLiteral("cannot make the folder ") + QDir::toNativeSeparators(m_directory));
        return false;
    }
    m_file = std::make_unique<QFile>(filePath());
#ifdef Q_OS_WIN
    const bool opened = m_file->open(QIODevice::WriteOnly | QIODevice::Append);
#else
    // Created private from the start, so that no other user can open it before it is narrowed.
    const bool opened = m_file->open(QIODevice::WriteOnly | QIODevice::Append, kPrivateFile) &&
                        m_file->setPermissions(kPrivateFile);
#endif
    if (!opened) {
        stop(QDir::toNativeSeparators(filePath()) + QStringLiteral(": ") + m_file->errorString());
        return false;
    }
    m_fileSize = m_file->size();
    return true;
}

bool LogFile::append(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return true;
    }
    if (m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        stop(QDir::toNativeSeparators(filePath()) + QStringLiteral(": ") + m_file->errorString());
        return false;
    }
    m_fileSize += bytes.size();
    return true;
}

bool LogFile::rotate() {
    m_file->close();
    const QString base = filePath();
    const auto numbered = [&base](int index) { return base + QLatin1Char('.') + QString::number(index); };
    QFile::remove(numbered(m_limits.keptFiles));
    for (int index = m_limits.keptFiles - 1; index >= 1; --index) {
        if (QFile::exists(numbered(index)) && !QFile::rename(numbered(index), numbered(index + 1))) {
            stop(QStringLiteral("cannot rotate ") + QDir::toNativeSeparators(numbered(index)));
            return false;
        }
    }
    if (!QFile::rename(base, numbered(1))) {
        stop(QStringLiteral("cannot rotate ") + QDir::toNativeSeparators(base));
        return false;
    }
    return open();
}

void LogFile::stop(const QString& reason) {
    m_file.reset();
    if (m_onNotice) {
        m_onNotice(QStringLiteral("Log file unavailable, running without it: ") + reason);
    }
}
