#include "support/backoffice_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int stopTimeoutMs = 10000;
// What a failed stop shows of the output: enough for a sanitizer's report.
constexpr qsizetype outputTailOnFailure = 16 * 1024;

} // namespace

BackofficeProcess::BackofficeProcess()
    : BackofficeProcess(Options{}) {}

BackofficeProcess::BackofficeProcess(QStringList extraArguments)
    : BackofficeProcess([&] {
        Options options;
        options.extraArguments = std::move(extraArguments);
        return options;
    }()) {}

BackofficeProcess::BackofficeProcess(Options options)
    : m_options(std::move(options)) {
    // Made only when no folder was given, so a non-null m_tempDir is also what tells dataDir()
    // which path to return. It lives as long as this object, across restarts.
    if (m_options.dataDir.isEmpty())
        m_tempDir = std::make_unique<QTemporaryDir>();
}

// The process has to end before the members are destroyed, because m_tempDir deletes its folder
// when it goes.
BackofficeProcess::~BackofficeProcess() {
    stop();
}

QString BackofficeProcess::executablePath() {
    return QStringLiteral(STAMPDESK_BACKOFFICE_EXE);
}

QString BackofficeProcess::dataDir() const {
    return m_tempDir ? m_tempDir->path() : m_options.dataDir;
}

QString BackofficeProcess::output() const {
    return QString::fromUtf8(m_output);
}

bool BackofficeProcess::isRunning() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 BackofficeProcess::processId() const {
    return isRunning() ? m_process->processId() : 0;
}

void BackofficeProcess::collectOutput() {
    m_output += m_process->readAll();
    if (m_output.size() > m_outputLimit)
        m_output.remove(0, m_output.size() - m_outputLimit);
}

bool BackofficeProcess::start() {
    // Comes before the clearing because stop() still appends the old process's last output. A
    // "listening on" line left over from it would match below and yield the old address.
    stop();
    m_error.clear();
    m_baseUrl.clear();
    m_output.clear();
    if (m_tempDir && !m_tempDir->isValid()) {
        m_error = QStringLiteral("no temporary folder for the back office's data");
        return false;
    }

    // Port 0 lets the operating system pick a free port, so the real one is known only from the
    // process's output.
    QStringList arguments{QStringLiteral("--host"),
                          QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port"),
                          QStringLiteral("0"),
                          QStringLiteral("--data"),
                          dataDir(),
                          QStringLiteral("--pbkdf2-iterations"),
                          QStringLiteral("1000")};
    if (m_options.seedDemo)
        arguments << QStringLiteral("--seed") << QStringLiteral("demo");
    arguments << m_options.extraArguments;

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // The back office logs a line per request; reading it whenever the test's event loop runs keeps the
    // pipe from filling up and stalling the server.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                     [this] { collectOutput(); });
    m_process->start(executablePath(), arguments);
    if (!m_process->waitForStarted(stopTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(executablePath(), m_process->errorString());
        return false;
    }

    static const QRegularExpression listening(QStringLiteral("listening on (https?://\\S+)"));
    const QDeadlineTimer deadline(m_options.startTimeout);
    while (!deadline.hasExpired()) {
        const auto match = listening.match(output());
        if (match.hasMatch()) {
            m_baseUrl = QUrl(match.captured(1));
            return true;
        }
        if (m_process->state() == QProcess::NotRunning) {
            // The process may have printed its reason just before it exited; this reads the rest
            // before the message is built.
            collectOutput();
            m_error = QStringLiteral("the back office exited (code %1): %2")
                          .arg(m_process->exitCode())
                          .arg(output().trimmed());
            return false;
        }
        // Waits in slices of at most 200 ms so that the exit check and the deadline get their
        // turn; with 50 ms left, it waits only 50.
        m_process->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        collectOutput();
    }
    m_error = QStringLiteral("the back office did not listen within %1 ms: %2")
                  .arg(m_options.startTimeout.count())
                  .arg(output().trimmed());
    // Leaves m_error alone, so the message set above survives.
    stop();
    return false;
}

void BackofficeProcess::stop() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(stopTimeoutMs)) {
            m_process->kill();
            m_process->waitForFinished(stopTimeoutMs);
        }
    }
    collectOutput();
    // A back office that listened stops in order with status 0. Anything else (a crash, a sanitizer's
    // report, a leak found at its exit, a stop that needed SIGKILL) would otherwise pass unseen in
    // the output of a suite that is done with it, so it ends the suite.
    const bool inOrder = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process.reset();
    if (!m_baseUrl.isEmpty() && !inOrder) {
        qFatal("the back office at %s did not stop in order; its last output:\n%s",
               qPrintable(m_baseUrl.toString()), qPrintable(output().right(outputTailOnFailure)));
    }
}
