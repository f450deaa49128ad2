#pragma once

#include <QString>

#include <array>
#include <optional>

// "major.minor.patch" as three numbers. A part is one or more ASCII decimal digits and nothing
// else (no sign, no blank, no build suffix such as "1+2") that fits an int; any other text, and
// any count of parts but three, gives nothing.
std::optional<std::array<int, 3>> parseVersion(const QString& version);

// False only when both versions parse and the current one is older than the latest, compared
// number by number from major to patch. A version that cannot be read counts as up to date, so
// a garbled answer never locks the counter out.
bool isUpToDate(const QString& currentVersion, const QString& latestVersion);
