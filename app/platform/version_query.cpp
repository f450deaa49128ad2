#include "app/platform/version_query.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winver.h>

#include <cwchar>
#include <string>
#include <vector>
#endif

namespace {

#ifdef Q_OS_WIN
std::optional<QString> executableProductVersion() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            break;
        }
        path.resize(path.size() * 2);
    }

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path.data(), 0, size, block.data())) {
        return std::nullopt;
    }

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT translationsBytes = 0;
    std::vector<QString> tables;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translations),
                       &translationsBytes)) {
        for (UINT i = 0; i < translationsBytes / sizeof(Translation); ++i) {
            tables.push_back(QStringLiteral("%1%2")
                                 .arg(translations[i].language, 4, 16, QLatin1Char('0'))
                                 .arg(translations[i].codePage, 4, 16, QLatin1Char('0')));
        }
    }
    // US English, Western code page: what our resource script declares, should the list be missing.
    tables.push_back(QStringLiteral("040904e4"));

    for (const QString& table : tables) {
        const std::wstring subBlock =
            QStringLiteral("\\StringFileInfo\\%1\\ProductVersion").arg(table).toStdWString();
        wchar_t* value = nullptr;
        UINT valueLength = 0;
        if (VerQueryValueW(block.data(), subBlock.c_str(), reinterpret_cast<LPVOID*>(&value), &valueLength) &&
            value && valueLength > 0) {
            return QString::fromWCharArray(value, static_cast<qsizetype>(wcsnlen(value, valueLength)));
        }
    }
    return std::nullopt;
}
#endif

} // namespace

VersionQuery::VersionQuery()
    : VersionQuery(&VersionQuery::productVersion) {}

VersionQuery::VersionQuery(Source source)
    : m_source(std::move(source)) {}

std::optional<QString> VersionQuery::productVersion() {
#ifdef Q_OS_WIN
    return executableProductVersion();
#else
    return QStringLiteral(STAMPDESK_PRODUCT_VERSION);
#endif
}

std::optional<QString> VersionQuery::version() {
    if (!m_answer) {
        try {
            m_answer = m_source();
        } catch (...) {
            // A failed query is reported as no version; the next call asks again.
        }
    }
    if (!m_answer) {
        return std::nullopt;
    }
    const QString version = m_answer->section(QLatin1Char('+'), 0, 0);
    if (version.isEmpty()) {
        return std::nullopt;
    }
    return version;
}
