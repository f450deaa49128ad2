#pragma once

#include <QString>

#include <optional>

// The running program's product version as the platform keeps it. Windows: the ProductVersion of the
// executable's own version resource (read by the Qt-free version block reader, whose tests check it
// against the resource script). Elsewhere: the product version compiled in, which feeds that resource
// too. A source for VersionQuery.
std::optional<QString> platformProductVersion();
