#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

// Material Icons glyphs by name, as in the font's own code point map ("home", "search",
// "person_add", "person_outline", "lock_outline", "logout", "store", "storefront", ...).
//
// The font has filled glyphs only. A name ending in "_outlined" that the font lacks ("home_outlined",
// "person_add_outlined") is drawn as the outline of the filled glyph: a stroke of size / 12 pixels
// inside its contour.
//
// An unknown name, or a missing font, gives a null icon and a transparent pixmap of the requested
// size (so layouts keep their shape), with one warning per name on the debug output.
class Icons {
public:
    // The family of the program's own copy of the font (fontFileName, renamed at build time so that
    // a copy installed on the system under the original name, which would win the match for the same
    // name, never stands in for it), and the original's, which serves where the program brings none.
    static inline const QString ownFontFamily = QStringLiteral("stampdesk Material Icons");
    static inline const QString fontFamily = QStringLiteral("Material Icons");
    static inline const QString fontFileName = QStringLiteral("MaterialIcons-Regular.ttf");

    // Makes a family of the font available: loads fontFileName from fontsDirectory, or when that is
    // empty from the "fonts" folder beside the executable (how the Windows package ships it), if the
    // file is there and no family of the font is available already; otherwise relies on the system's
    // fonts. Returns whether one can be used.
    static bool registerFont(const QString& fontsDirectory = {});

    static bool contains(const QString& name);
    // The font's code point for a name it has (no synthesised outlines).
    static std::optional<char32_t> codepoint(const QString& name);

    // Renders sharply at any size and device pixel ratio; the disabled mode draws the colour at 38 %
    // opacity.
    static QIcon icon(const QString& name, QColor color, int size = 24);
    // size is in device-independent pixels; devicePixelRatio <= 0 means the application's.
    static QPixmap pixmap(const QString& name, QColor color, int size = 24, qreal devicePixelRatio = 0);

    // Shows the icon in the label, which takes the icon's size.
    static void setLabelIcon(QLabel* label, const QString& name, QColor color, int size = 24);
    static QLabel* label(const QString& name, QColor color, int size = 24, QWidget* parent = nullptr);
};
