#pragma once

#include <QString>

#include <functional>

// Diagnostic lines: plain text on standard output, one line each, never shown to the user.
// Never pass a token, a password or a request body with credentials.
void logLine(const QString& line);

// Tests capture the lines; an empty function restores standard output.
void setDiagnosticSink(std::function<void(const QString&)> sink);
