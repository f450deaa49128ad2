#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LogFile;

// Diagnostic lines: plain text on standard output, one line each, never shown to the user. One sink
// for every copy of a line: it is masked once (maskSecrets: tokens, passwords, memos, mobile numbers,
// a long body cut), on the caller's thread, and that masked line goes to standard output (or the
// test capture) and, time-stamped, to the diagnostic log file while one is set. Never pass a token
// or a password all the same: masking is the last line of defence, not the first.
void logLine(const QString& line);

// A line for the log file alone (sign-ins, transactions, the start-up facts), masked as logLine's:
// standard output keeps exactly the lines it always had.
void logToFile(const QString& line);

// Tests capture the lines, masked as they would be printed; an empty function restores standard
// output. The log file is fed either way.
void setDiagnosticSink(std::function<void(const QString&)> sink);

// Sets the file the diagnostics feed, or none. Call on the thread that writes diagnostic lines
// (the GUI thread), and set none before the file goes.
void setDiagnosticLogFile(LogFile* file);

// The run's log file in `directory`, fed by every diagnostic line while this lives; it writes what is
// queued when it goes. When the file cannot be written the program runs on without it, and when
// another copy of the program owns it this copy writes a file of its own; either is said once, as a
// diagnostic line on the GUI thread. Make it on the GUI thread, after the application.
class DiagnosticLogFile {
public:
    explicit DiagnosticLogFile(QString directory);
    ~DiagnosticLogFile();
    DiagnosticLogFile(const DiagnosticLogFile&) = delete;
    DiagnosticLogFile& operator=(const DiagnosticLogFile&) = delete;

    LogFile& file() { return *m_file; }

private:
    // Receives the writer's notice on the GUI thread; outlives the file, whose writer may post to it.
    std::unique_ptr<QObject> m_notices;
    std::unique_ptr<LogFile> m_file;
};
