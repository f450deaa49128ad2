#include "app/ui/components/app_style_sheet.h"

#include "toolkit/theme.h"

namespace {
QString rgba(const QColor& color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}
} // namespace

QString appStyleSheet(const Theme& theme) {
    const QColor primary = theme.scheme().primary;
    return QStringLiteral(R"(
QLabel[role="errorBox"] {
    background: #FFEBEE; border: 1px solid #EF9A9A; border-radius: 10px; color: #D32F2F;
    padding: 12px 14px; font-size: 13px;
}
QLabel[role="fieldLabel"] { color: #616161; font-size: 13px; font-weight: 500; }
QLabel[role="fieldError"] { color: #D32F2F; font-size: 12px; padding: 4px 4px 0 4px; }
QLineEdit[invalid="true"] { border: 1px solid #D32F2F; }
QFrame[role="shopBadge"] { background: %2; border-radius: 16px; }
QLabel[role="shopBadgeText"] { color: %1; font-size: 13px; font-weight: 600; }
QLabel[role="primaryTile"] { background: %2; border-radius: 24px; }
QLabel[role="headline"] { color: #1A1A1A; font-size: 28px; font-weight: 700; }
QLabel[role="secondaryText"] { color: #757575; font-size: 16px; }
QLabel[role="versionText"] { color: #BDBDBD; font-size: 12px; }
)")
        .arg(primary.name(), rgba(primary, 0.10));
}
