#pragma once

#include <QString>

class Theme;

// Style rules for the program's own roles (message box, badge, dashboard tile, field labels),
// appended to the toolkit theme's style sheet.
QString appStyleSheet(const Theme& theme);
