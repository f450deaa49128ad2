#pragma once

#include <QColor>

// The member desk's fixed colours. Orange always means stamps and blue coupons.
namespace DeskColors {
inline constexpr QRgb stampOrange = 0xFFFF9800;
inline constexpr QRgb couponBlue = 0xFF2196F3;
inline constexpr QRgb nearBlack = 0xFF1A1A1A;
inline constexpr QRgb noticeGrey = 0xFF9E9E9E;    // notices and prompts
inline constexpr QRgb faintIconGrey = 0xFFBDBDBD; // the large icons above notices
inline constexpr QRgb errorRed = 0xFFF44336;
inline constexpr QRgb errorIconRed = 0xFFE57373;
inline constexpr QRgb keyBorderGrey = 0xFFE0E0E0;
inline constexpr QRgb functionKeyFace = 0xFFF5F5F5;
inline constexpr QRgb functionKeyLabel = 0xFF616161;
} // namespace DeskColors
