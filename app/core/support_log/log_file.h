#pragma once

#include "app/core/rules/log_masking.h"

#include <QByteArray>
#include <QString>

class QFile;
class QLockFile;

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The diagnostic log file that support staff read: "stampdesk.log" in its folder, rotated to
// "stampdesk.log.1" (newest) to ".5" once the next line would take it past the bound. The folder
// and the files are the user's alone (0700 and 0600; on Windows the profile's default ACL).
//
// One copy of the program owns "stampdesk.log" at a time, through a lock file beside it
// ("stampdesk.log.lock", released when the copy ends, or found stale when it died). Another copy
// started meanwhile writes a file of its own, "stampdesk-copy-<process id>.log", rotated the same way,
// and `onNotice` is told so once: two writers on one file would lose lines when one rotates it.
//
// The caller never waits on the disk: lines are queued and a thread of the file's own writes them.
// A full queue drops lines and says how many once it has room again. When the folder cannot be
// made, a file cannot be opened, rotated or written, the file stops for the rest of the run and
// `onNotice` is told once. Notices come on the writer's thread. Destruction writes what is queued.
class LogFile {
public:
    struct Limits {
        qint64 maxBytes = 1024 * 1024;
        int keptFiles = 5;
        // Lines waiting for the writer; more are dropped.
        std::size_t queuedLines = 4096;
    };
    using NoticeHandler = std::function<void(const QString& notice)>;

    static inline const QString kFileName = QStringLiteral("stampdesk.log");

    // STAMPDESK_LOG_DIR when set, else "stampdesk/logs" in the user's local data folder
    // (%LOCALAPPDATA% on Windows, the XDG data folder on Linux).
    static QString defaultDirectory();

    LogFile(QString directory, NoticeHandler onNotice, Limits limits);
    LogFile(QString directory, NoticeHandler onNotice);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Queues `line` as one line, stamped with `msecsSinceEpoch` in local time with its UTC offset, to
    // the millisecond. The line comes masked: masking runs on the caller's thread, never on the
    // writer's. Any thread; never blocks on the disk.
    void write(const MaskedLine& line, qint64 msecsSinceEpoch);
    // Returns once every line queued before the call is written (or the file has stopped).
    void waitUntilWritten();

    QString directory() const { return m_directory; }
    // "stampdesk.log" in the folder, or this copy's own file when another copy owns that one.
    QString filePath() const { return m_filePath; }

    // One line as written to the file, without its line break.
    static QString formatLine(const QString& text, qint64 msecsSinceEpoch);

private:
    struct Entry {
        QString text;
        qint64 msecsSinceEpoch = 0;
    };

    QString claimFile();
    void run();
    bool open();
    bool append(const QByteArray& bytes);
    bool rotate();
    void stop(const QString& reason);

    const QString m_directory;
    const NoticeHandler m_onNotice;
    const Limits m_limits;
    // Held while this copy writes its file; the file's path follows from which lock it got.
    std::unique_ptr<QLockFile> m_lock;
    QString m_sharedNotice;
    const QString m_filePath;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<Entry> m_queue;
    std::uint64_t m_queuedCount = 0;
    std::uint64_t m_writtenCount = 0;
    std::uint64_t m_dropped = 0;
    bool m_stopping = false;
    bool m_unavailable = false;

    // The writer thread's alone.
    std::unique_ptr<QFile> m_file;
    qint64 m_fileSize = 0;

    std::thread m_thread;
};
