#pragma once

#include <QString>

// The back office's own output: one line per event on standard output (flushed at once, so a parent
// process reading the pipe sees it), errors on standard error. Never a body, a token or a password.
namespace ConsoleOutput {

void line(const QString& text);
void error(const QString& text);
// Writes requestLine().
void request(const QString& method, const QString& path, int status, qint64 milliseconds);
// "POST /api/Member/SearchMember 200 3 ms": method, path without query, status, milliseconds. Method and path
// come from the client, so every character in them that could end, break up or disguise the line (control
// and format characters, line and paragraph separators, blanks) is written as an escape: "\x0d", "\u2028",
// "\U000e0041". A backslash is escaped too ("\x5c"), so that no path can pass for an escape.
QString requestLine(const QString& method, const QString& path, int status, qint64 milliseconds);

} // namespace ConsoleOutput
