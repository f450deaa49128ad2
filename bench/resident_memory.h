#pragma once

// What a benchmark's process holds in memory, read from /proc (Linux): its peak resident size, and
// its resident memory now by mapping, grouped as libraries (shared objects), fonts (font files), the
// heap (the program break and anonymous memory) and the rest. Qt Core only, so the bare reference
// window can use it without loading anything of stampdesk's.

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace ResidentMemory {

inline long peakKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// "lib <name>", "font <name>", "heap" or "other <name>" of one mapping's path.
inline QByteArray groupOf(const QByteArray& path) {
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (path.isEmpty() || path == "[heap]" || path.startsWith("[anon")) {
        return "heap";
    }
    if (name.contains(".so")) {
        return "lib " + name;
    }
    const QByteArray lower = name.toLower();
    if (lower.endsWith(".ttc") || lower.endsWith(".otf") || lower.endsWith(".ttf")) {
        return "font " + name;
    }
    return "other " + (name.isEmpty() ? path : name);
}

// Resident KiB by group, from /proc/self/smaps.
inline QMap<QByteArray, long> byMapping() {
    QMap<QByteArray, long> groups;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return groups;
    }
    QByteArray group;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        // A mapping's line begins with its address range; its fields' lines with "Name:".
        const QByteArray first = line.left(line.indexOf(' '));
        if (!first.endsWith(':') && first.contains('-')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            group = groupOf(fields.size() > 5 ? fields.mid(5).join(' ') : QByteArray());
        } else if (line.startsWith("Rss:")) {
            groups[group] += line.mid(4).trimmed().split(' ').value(0).toLong();
        }
    }
    return groups;
}

// One line per group ("map <KiB> <group>"), for the benchmark that started the process to read.
inline void print() {
    const QMap<QByteArray, long> groups = byMapping();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        std::printf("map %ld %s\n", it.value(), it.key().constData());
    }
}

// Drops the page cache's copy of every file under `folders`, as a start after boot finds them. A font
// file's resident pages depend on how the cache holds it: this kernel maps a faulted page's whole
// folio, and a file just written in one piece (as the build writes the program's fonts) can sit in
// one folio of 2 MiB, so without this a process would seem to map a whole font it reads a little of.
inline int forgetCachedFiles(const QStringList& folders) {
    int files = 0;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            // Written-back pages only: a font the build has just cut is still dirty in the cache.
            if (file.open(QIODevice::ReadOnly) && ::fdatasync(file.handle()) == 0) {
                files += posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED) == 0 ? 1 : 0;
            }
        }
    }
    return files;
}

} // namespace ResidentMemory
