#include "backoffice/console_output.h"

#include <cstdio>

namespace ConsoleOutput {

void line(const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void error(const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
}

void request(const QString& method, const QString& path, int status, qint64 milliseconds) {
    line(QStringLiteral("%1 %2 %3 %4 ms").arg(method, path).arg(status).arg(milliseconds));
}

} // namespace ConsoleOutput
