// One copy of the program as far as its log file goes: opens the diagnostic log file in the folder given
// first, writes "copy <name> started", says "ready" on standard output, waits for a line on standard
// input, writes "copy <name> stopping" and ends. Its diagnostic lines go to standard output as the
// program's do.

#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[2]);
    {
        DiagnosticLogFile logFile(QString::fromLocal8Bit(argv[1]));
        logToFile(QStringLiteral("copy %1 started").arg(name));
        logFile.file().waitUntilWritten();
        // The file's notices come through the event loop.
        QCoreApplication::processEvents();
        std::puts("ready");
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
        logToFile(QStringLiteral("copy %1 stopping").arg(name));
    }
    return 0;
}
