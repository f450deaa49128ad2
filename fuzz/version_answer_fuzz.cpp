// The answer of the version call as the version service reads it, and the version numbers in it
// compared as the start-up gate compares them. Input that is no JSON is taken as a version text itself.

#include "fuzz/fuzz_check.h"

#include "app/core/api/result_envelope.h"
#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"
#include "app/core/model/version_info.h"
#include "app/core/rules/version_comparison.h"

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

// Independently of parseVersion: three dot-separated runs of ASCII digits, each at most INT_MAX.
bool looksLikeAVersion(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return false;
    }
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            return false;
        }
        qsizetype significant = 0;
        qint64 value = 0;
        for (const QChar c : part) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                return false;
            }
            if (significant > 0 || c != u'0') {
                ++significant;
            }
            if (significant > 10) {
                return false;
            }
            value = value * 10 + (c.unicode() - u'0');
        }
        if (value > 2147483647) {
            return false;
        }
    }
    return true;
}

void checkVersion(const QString& text) {
    const auto parsed = parseVersion(text);
    FUZZ_CHECK(parsed.has_value() == looksLikeAVersion(text));
    FUZZ_CHECK(isUpToDate(text, text));
    if (!parsed) {
        FUZZ_CHECK(isUpToDate(text, QStringLiteral("2.0.1")) && isUpToDate(QStringLiteral("2.0.1"), text));
        return;
    }
    for (const int part : *parsed) {
        FUZZ_CHECK(part >= 0);
    }
    const QString canonical =
        QStringLiteral("%1.%2.%3").arg((*parsed)[0]).arg((*parsed)[1]).arg((*parsed)[2]);
    FUZZ_CHECK(parseVersion(canonical) == parsed);
    // A total order: of two readable versions, one is at least the other.
    const QString installed = QStringLiteral("2.0.1");
    const bool upToDate = isUpToDate(installed, text);
    FUZZ_CHECK(upToDate || isUpToDate(text, installed));
    FUZZ_CHECK(upToDate == (std::array<int, 3>{2, 0, 1} >= *parsed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::json tree;
    try {
        tree = BoundedJson::parse(text);
    } catch (const ParseError&) {
        checkVersion(QString::fromUtf8(text.data(), qsizetype(size)));
        return 0;
    }
    // The answer as the version service reads it, straight from its bytes, and by the record's own
    // rules over the tree: the same fields, or both refuse it.
    std::optional<VersionInfo> fast;
    try {
        fast = VersionInfo::read(JsonBytes::copyOf(QByteArrayView(text.data(), qsizetype(size))),
                                 notAnObjectBody);
    } catch (const ParseError&) {
    }
    std::optional<VersionInfo> fromTree;
    try {
        fromTree = VersionInfo::fromJson(tree);
    } catch (const ParseError&) {
    }
    FUZZ_CHECK(fast == fromTree);
    if (fast) {
        checkVersion(fast->latestVer);
    }
    return 0;
}
