#pragma once

#include <QString>

// The back office's own output: one line per event on standard output (flushed at once, so a parent
// process reading the pipe sees it), errors on standard error. Never a body, a token or a password.
namespace ConsoleOutput {

void line(const QString& text);
void error(const QString& text);
// "POST /api/Member/SearchMember 200 3 ms": method, path without query, status, milliseconds.
void request(const QString& method, const QString& path, int status, qint64 milliseconds);

} // namespace ConsoleOutput
