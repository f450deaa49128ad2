#pragma once

#include "toolkit/color_scheme.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariant>

class QApplication;
class QFrame;
class QWidget;

// The standard grey palette.
namespace Greys {
inline constexpr QRgb shade200 = 0xFFEEEEEE;
inline constexpr QRgb shade300 = 0xFFE0E0E0;
inline constexpr QRgb shade400 = 0xFFBDBDBD;
inline constexpr QRgb shade500 = 0xFF9E9E9E;
inline constexpr QRgb shade600 = 0xFF757575;
inline constexpr QRgb shade700 = 0xFF616161;
} // namespace Greys

// The standard green palette.
namespace Greens {
inline constexpr QRgb shade500 = 0xFF4CAF50;
} // namespace Greens

// The light theme: a colour scheme generated from the brand colour, a palette, the default font and
// one application style sheet.
//
// Widgets opt into a component style through dynamic properties (set them before the widget is
// shown, or call Theme::setProperty(), which repolishes):
//
//   property "variant" on QPushButton / QToolButton
//     "filled"    primary background, on-primary label, 15px weight 600, padding 14px 24px, radius 10
//     "outlined"  transparent, primary label, 1px border grey 300, same metrics as filled
//     "text"      transparent, primary label, no border
//     "icon"      QToolButton for a lone icon: transparent, round hover highlight
//   property "role"
//     "card"         on a QFrame: white, radius 12, 1px border grey 200
//     "appBar"       on a QWidget: transparent bar; also set Qt::WA_StyledBackground
//     "appBarTitle"  on a QLabel: 20px weight 600 in the text colour
//     "divider"      on a QFrame: grey 200 line; give it a fixed height or width of 1 (see divider())
//     "errorText"    on a QLabel: the scheme's error colour, 13px
//     "caption"      on a QLabel: grey 600, 13px
//   property "invalid" (bool) on QLineEdit: the border turns to the error colour
//
// A QLineEdit needs no property: every line edit is a white, outlined text input with a 2px
// border in the brand colour while focused.
class Theme {
public:
    static constexpr QRgb brandColor = 0xFF043F87;
    static constexpr QRgb pageBackgroundColor = 0xFFFAF8F5;
    static constexpr QRgb textColor = 0xFF1A1A1A;
    static inline const QString fontFamily = QStringLiteral("Noto Sans KR");

    // The theme of the application: the scheme of brandColor with its surface replaced by the page
    // background.
    static Theme light();

    // The seed is the colour used where the brand colour itself (not the generated primary) is meant:
    // focus borders and the navigation rail.
    explicit Theme(const ColorScheme& scheme, QColor seed = QColor(brandColor));

    const ColorScheme& scheme() const { return m_scheme; }
    QColor seed() const { return m_seed; }
    QColor pageBackground() const { return QColor(pageBackgroundColor); }
    QColor text() const { return QColor(textColor); }

    QPalette palette() const;
    QString styleSheet() const;

    // Font families in order of preference: the design font, then its CJK-collection name under
    // which Linux distributions ship it.
    static QStringList fontFamilies();
    // A font of the design family at a size in pixels and a CSS-style weight (400 regular, 600 semibold).
    static QFont font(int pixelSize = 14, int weight = 400);

    // Fusion style (the platform styles ignore parts of the palette), palette, default font (14px)
    // and style sheet for every widget of the application.
    void apply(QApplication& app) const;

    // Sets a styling property and repolishes, for properties that change after the widget was shown.
    static void setProperty(QWidget* widget, const char* name, const QVariant& value);
    // A 1px line in grey 200 (role "divider"): Qt::Horizontal for a line between stacked widgets,
    // Qt::Vertical for one between widgets side by side.
    static QFrame* divider(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Style sheet rules for thin flat scroll bars (10px, a grey handle, no arrows): lighter to look at,
    // and far cheaper to draw than the style's.
    static QString thinScrollBars();

private:
    ColorScheme m_scheme;
    QColor m_seed;
};
