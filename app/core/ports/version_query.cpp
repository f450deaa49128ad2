#include "app/core/ports/version_query.h"

VersionQuery::VersionQuery()
    : VersionQuery(&VersionQuery::compiledProductVersion) {}

VersionQuery::VersionQuery(Source source)
    : m_source(std::move(source)) {}

std::optional<QString> VersionQuery::compiledProductVersion() {
    return QStringLiteral(STAMPDESK_PRODUCT_VERSION);
}

std::optional<QString> VersionQuery::productVersion() {
    if (!m_answer) {
        try {
            m_answer = m_source();
        } catch (...) {
            // A failed query is reported as no version; the next call asks again.
        }
    }
    return m_answer;
}

std::optional<QString> VersionQuery::version() {
    const std::optional<QString> answer = productVersion();
    if (!answer) {
        return std::nullopt;
    }
    const QString version = answer->section(QLatin1Char('+'), 0, 0);
    if (version.isEmpty()) {
        return std::nullopt;
    }
    return version;
}
