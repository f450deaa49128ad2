/*
 * Fetches the version text through a replaceable source, keeps the first answer and cuts the build
 * part off on each call.
 */
#include "app/platform/version_query.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "host/win32/version_block.h"
#endif

VersionQuery::VersionQuery()
    : VersionQuery(&VersionQuery::productVersion) {}

VersionQuery::VersionQuery(Source source)
    : m_source(std::move(source)) {}

std::optional<QString> VersionQuery::productVersion() {
#ifdef Q_OS_WIN
    const std::optional<std::wstring> productVersion = win32::ownProductVersion();
    if (!productVersion) {
        return std::nullopt;
    }
    return QString::fromStdWString(*productVersion);
#else
    return QStringLiteral(STAMPDESK_PRODUCT_VERSION);
#endif
}

std::optional<QString> VersionQuery::version() {
    if (!m_answer) {
        try {
            // Even an empty text is kept as the answer, so only nothing or an exception leads to
            // another try.
            m_answer = m_source();
        } catch (...) {
            // A failed query is reported as no version; the next call asks again.
        }
    }
    if (!m_answer) {
        return std::nullopt;
    }
    // "1.4.2+37" gives "1.4.2"; "+37" gives an empty text and so no version.
    const QString version = m_answer->section(QLatin1Char('+'), 0, 0);
    if (version.isEmpty()) {
        return std::nullopt;
    }
    return version;
}
