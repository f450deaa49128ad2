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

    // Windows: the ProductVersion of the running executable's own version resource (read by the
    // host's Windows layer, whose tests check it against the resource script). Elsewhere: the
    // product version compiled in (STAMPDESK_PRODUCT_VERSION), which feeds that resource too.
    VersionQuery();
    explicit VersionQuery(Source source);

    // Nothing when the source fails (returns nothing or throws) or the version is empty.
    std::optional<QString> version();

    static std::optional<QString> productVersion();

private:
    Source m_source;
    std::optional<QString> m_answer;
};
