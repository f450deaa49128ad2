#pragma once

#include <QString>

#include <functional>
#include <optional>

// The running program's own version, "major.minor.patch" without the build part after "+".
// The source is asked until it first answers; from then on the answer comes from memory.
class VersionQuery {
public:
    // Answers the product version text, or nothing when it cannot be read.
    using Source = std::function<std::optional<QString>()>;

    // The product version compiled in (STAMPDESK_PRODUCT_VERSION). The program itself asks the
    // platform's source instead (on Windows the executable's own version resource, which the same
    // setting feeds), given by the host.
    VersionQuery();
    explicit VersionQuery(Source source);

    // Nothing when the source fails (returns nothing or throws) or the version is empty.
    std::optional<QString> version();
    // The source's whole answer, build part included ("2.0.1+2"), as support reads it.
    std::optional<QString> productVersion();

    static std::optional<QString> compiledProductVersion();

private:
    Source m_source;
    std::optional<QString> m_answer;
};
