#pragma once

#include "app/core/support_log/diagnostics.h"

#include <QStringList>

// Collects the diagnostic lines written while it lives, instead of printing them.
class DiagnosticCapture {
public:
    DiagnosticCapture() {
        setDiagnosticSink([this](const QString& line) { m_lines << line; });
    }
    ~DiagnosticCapture() { setDiagnosticSink({}); }
    DiagnosticCapture(const DiagnosticCapture&) = delete;
    DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
