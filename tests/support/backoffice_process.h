#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>

// Runs the development back office (the stampdesk-backoffice executable) for a test: on 127.0.0.1 with
// an ephemeral port, a fresh database in a temporary folder and the demo data, with password hashing
// kept cheap. The process is stopped when the object goes.
//
//     BackofficeProcess backoffice;
//     QVERIFY2(backoffice.start(), qPrintable(backoffice.errorString()));
//     ... sign in at backoffice.baseUrl() as demoUserId() / demoPassword() ...
class BackofficeProcess {
public:
    struct Options {
        QStringList extraArguments;
        QString dataDir; // empty: a temporary folder owned by this object
        bool seedDemo = true;
        std::chrono::milliseconds startTimeout{60000};
    };

    BackofficeProcess();
    // The usual set-up plus these arguments, for example {"--latest-version", "2.0.2"}.
    explicit BackofficeProcess(QStringList extraArguments);
    explicit BackofficeProcess(Options options);
    ~BackofficeProcess();
    BackofficeProcess(const BackofficeProcess&) = delete;
    BackofficeProcess& operator=(const BackofficeProcess&) = delete;

    // Starts the back office and waits until it listens; false (see errorString()) when it exits or
    // does not listen in time. Starting again after stop() reuses the same data folder.
    bool start();
    // Asks the back office to quit (SIGTERM) and waits for it; kills it if it does not go. One that
    // listened and then does not end with status 0 (a crash, a sanitizer's report, a leak at its exit)
    // ends the test program with the tail of its output (qFatal).
    void stop();
    bool isRunning() const;
    // The operating system's id of the running back office (0 when none), for tests that signal it.
    qint64 processId() const;

    // "http://127.0.0.1:<port>" (https with --tls-cert), valid after a successful start().
    QUrl baseUrl() const { return m_baseUrl; }
    QString dataDir() const;
    QString errorString() const { return m_error; }
    // What the back office printed since the last start(): the listening line and one line per request,
    // at most the last `limit` bytes (1 MiB unless set; a long benchmark keeps less).
    QString output() const;
    void setOutputLimit(qsizetype limit) { m_outputLimit = limit; }

    static QString executablePath();
    static QString demoUserId() { return QStringLiteral("demo"); }
    static QString demoPassword() { return QStringLiteral("demo1234"); }
    static QString demoShopCd() { return QStringLiteral("0101"); }
    static QString demoShopNm() { return QStringLiteral("메이플로스트 강남점"); }

private:
    void collectOutput();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    qsizetype m_outputLimit = 1024 * 1024;
    QUrl m_baseUrl;
    QString m_error;
};
