/*
 * Sends text to standard output or standard error and builds the request log line, in which each
 * character of the method and path is either kept or replaced by an escape.
 */
#include "backoffice/console_output.h"

#include <QList>

#include <cstdio>

namespace {

bool needsEscape(char32_t c) {
    if (c == U' ' || c == U'\\')
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Works on whole code points, so a character beyond 16 bits gives one eight-digit escape, not two
// halves. The shortest of the three forms that fits is used: a line feed becomes "\x0a".
QString cleaned(const QString& field) {
    QString result;
    result.reserve(field.size());
    // Broken surrogate pairs come out as U+FFFD.
    for (const uint code : field.toUcs4()) {
        const auto c = char32_t(code);
        if (!needsEscape(c)) {
            result.append(QString::fromUcs4(&c, 1));
        } else if (c <= 0xff) {
            result.append(QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
        } else if (c <= 0xffff) {
            result.append(QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        } else {
            result.append(QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0')));
        }
    }
    return result;
}

} // namespace

namespace ConsoleOutput {

void line(const QString& text) {
    // The byte array is a temporary that lives until the end of this statement, so its pointer
    // must not be kept for later use.
    std::fputs(text.toUtf8().append('\n').constData(), stdout);
    std::fflush(stdout);
}

void error(const QString& text) {
    std::fputs(text.toUtf8().append('\n').constData(), stderr);
    std::fflush(stderr);
}

void request(const QString& method, const QString& path, int status, qint64 milliseconds) {
    line(requestLine(method, path, status, milliseconds));
}

QString requestLine(const QString& method, const QString& path, int status, qint64 milliseconds) {
    return QStringLiteral("%1 %2 %3 %4 ms").arg(cleaned(method), cleaned(path)).arg(status).arg(milliseconds);
}

} // namespace ConsoleOutput
