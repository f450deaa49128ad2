#pragma once

#include <QString>

// Makes the program's fonts available: every font file in `appFontsDir` (how an installation brings
// its own Noto Sans KR), then the family "Noto Sans KR" itself, which falls back to Noto Sans CJK KR
// where only that is installed. Files that cannot be loaded are reported on the diagnostic output.
void registerFonts(const QString& appFontsDir);

// The "fonts" folder beside the executable.
QString appFontsDir();
