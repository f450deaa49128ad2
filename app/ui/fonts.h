#pragma once

#include <QString>

// Makes the program's fonts available: every font file in `appFontsDir` (how an installation brings
// its own Noto Sans KR, cut to what the program shows, and its icon font), then the family "Noto Sans
// KR" itself, which falls back to the system's Noto Sans CJK KR where the program's own is missing.
// Files that cannot be loaded are reported on the diagnostic output.
void registerFonts(const QString& appFontsDir);

// Where an installation keeps the program's fonts: "fonts" beside the executable on Windows,
// "../share/stampdesk/fonts" from it elsewhere (/usr/share/stampdesk/fonts for /usr/bin/stampdesk).
QString appFontsDir();
