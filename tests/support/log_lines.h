#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The lines of a diagnostic log file as the tests read them back: none when the file is missing.
inline QStringList logFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The same lines without their time stamps ("2026-12-15 10:30:45.123 +09:00 "): what was logged.
inline QStringList logFileMessages(const QString& path) {
    QStringList messages;
    for (const QString& line : logFileLines(path)) {
        messages << line.section(QLatin1Char(' '), 3);
    }
    return messages;
}
