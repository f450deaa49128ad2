#include "app/core/rules/version_comparison.h"

#include <QStringList>

#include <algorithm>

namespace {

std::optional<int> parsePart(const QString& part) {
    if (part.isEmpty() ||
        !std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::array<int, 3>> parseVersion(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() != 3) {
        return std::nullopt;
    }
    std::array<int, 3> numbers{};
    for (qsizetype i = 0; i < 3; ++i) {
        const std::optional<int> number = parsePart(parts[i]);
        if (!number) {
            return std::nullopt;
        }
        numbers[size_t(i)] = *number;
    }
    return numbers;
}

bool isUpToDate(const QString& currentVersion, const QString& latestVersion) {
    const auto current = parseVersion(currentVersion);
    const auto latest = parseVersion(latestVersion);
    if (!current || !latest) {
        return true;
    }
    return *current >= *latest;
}
