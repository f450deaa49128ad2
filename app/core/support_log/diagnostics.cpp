#include "app/core/support_log/diagnostics.h"

#include "app/core/rules/log_masking.h"
#include "app/core/support_log/log_file.h"

#include <QDateTime>

#include <cstdio>

namespace {
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> instance;
    return instance;
}

LogFile*& logFile() {
    static LogFile* instance = nullptr;
    return instance;
}

void toFile(const MaskedLine& line) {
    if (LogFile* file = logFile()) {
        file->write(line, QDateTime::currentMSecsSinceEpoch());
    }
}
} // namespace

// Masked once, here on the caller's thread, before the line goes anywhere: every copy of it is the
// same. Not on the log file's writer thread: the masking must never be what a writer thread does at
// exit (under Wine, freeing a writer thread's pattern stack crashed the program).
void logLine(const QString& line) {
    const MaskedLine masked = MaskedLine::of(line);
    toFile(masked);
    if (sink()) {
        sink()(masked.text());
        return;
    }
    const QByteArray bytes = masked.text().toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logToFile(const QString& line) {
    if (logFile()) {
        toFile(MaskedLine::of(line));
    }
}

void setDiagnosticSink(std::function<void(const QString&)> newSink) {
    sink() = std::move(newSink);
}

void setDiagnosticLogFile(LogFile* file) {
    logFile() = file;
}

DiagnosticLogFile::DiagnosticLogFile(QString directory)
    : m_notices(std::make_unique<QObject>()) {
    // The writer is joined before the receiver goes, so the pointer outlives every notice posted.
    QObject* notices = m_notices.get();
    m_file = std::make_unique<LogFile>(std::move(directory), [notices](const QString& notice) {
        QMetaObject::invokeMethod(
            notices, [notice] { logLine(notice); }, Qt::QueuedConnection);
    });
    setDiagnosticLogFile(m_file.get());
}

DiagnosticLogFile::~DiagnosticLogFile() {
    setDiagnosticLogFile(nullptr);
    m_file.reset();
}
