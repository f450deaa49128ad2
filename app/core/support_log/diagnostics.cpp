#include "app/core/support_log/diagnostics.h"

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
} // namespace

void logLine(const QString& line) {
    logToFile(line);
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logToFile(const QString& line) {
    if (LogFile* file = logFile()) {
        file->write(line, QDateTime::currentMSecsSinceEpoch());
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
    m_file = std::make_unique<LogFile>(std::move(directory), [notices](const QString& reason) {
        QMetaObject::invokeMethod(
            notices,
            [reason] { logLine(QStringLiteral("Log file unavailable, running without it: ") + reason); },
            Qt::QueuedConnection);
    });
    setDiagnosticLogFile(m_file.get());
}

DiagnosticLogFile::~DiagnosticLogFile() {
    setDiagnosticLogFile(nullptr);
    m_file.reset();
}
