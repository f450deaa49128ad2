#pragma once

#include <QByteArray>
#include <QString>

class QFile;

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
// The caller never waits on the disk: lines are queued and a thread of the file's own writes them.
// A full queue drops lines and says how many once it has room again. When the folder cannot be
// made, a file cannot be opened, rotated or written, the file stops for the rest of the run and
// `onUnavailable` is told once, on the writer's thread. Destruction writes what is queued.
class LogFile {
public:
    struct Limits {
        qint64 maxBytes = 1024 * 1024;
        int keptFiles = 5;
        // Lines waiting for the writer; more are dropped.
        std::size_t queuedLines = 4096;
        // A longer line (a server's refused body, say) is cut here.
        int lineChars = 8192;
    };
    using UnavailableHandler = std::function<void(const QString& reason)>;

    static inline const QString kFileName = QStringLiteral("stampdesk.log");

    // STAMPDESK_LOG_DIR when set, else "stampdesk/logs" in the user's local data folder
    // (%LOCALAPPDATA% on Windows, the XDG data folder on Linux).
    static QString defaultDirectory();

    LogFile(QString directory, UnavailableHandler onUnavailable, Limits limits);
    LogFile(QString directory, UnavailableHandler onUnavailable);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Queues `text` as one line, masked of secrets and stamped with `msecsSinceEpoch` in local time
    // with its UTC offset, to the millisecond. Any thread; never blocks on the disk.
    void write(const QString& text, qint64 msecsSinceEpoch);
    // Returns once every line queued before the call is written (or the file has stopped).
    void waitUntilWritten();

    QString directory() const { return m_directory; }
    QString filePath() const;

    // One line as written to the file, without its line break.
    static QString formatLine(const QString& text, qint64 msecsSinceEpoch, int lineChars);

private:
    struct Entry {
        QString text;
        qint64 msecsSinceEpoch = 0;
    };

    void run();
    bool open();
    bool append(const QByteArray& bytes);
    bool rotate();
    void stop(const QString& reason);

    const QString m_directory;
    const UnavailableHandler m_onUnavailable;
    const Limits m_limits;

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
