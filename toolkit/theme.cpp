#include "toolkit/theme.h"

#include <QApplication>
#include <QFrame>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// Opaque colours become #RRGGBB, which has no room for alpha; others become rgba() with alpha as
// an integer from 0 to 255, so an opacity of 0.12 is written as roughly 30, not 0.12.
QString css(const QColor& color) {
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QColor withOpacity(QColor color, double opacity) {
    // Replaces the alpha the colour had rather than multiplying it.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// A Material state layer: the content colour laid over the container at a small opacity.
QColor overlay(const QColor& base, const QColor& layer, double opacity) {
    // Linear blend per channel: opacity 0 keeps the base and 1 gives the layer. From 0 towards 255
    // at 0.08 it is 20.4, rounded to 20. The result is built from three channels, so it is opaque
    // whatever alpha the inputs had.
    const auto mix = [opacity](int a, int b) { return qRound(a + (b - a) * opacity); };
    return QColor(mix(base.red(), layer.red()), mix(base.green(), layer.green()),
                  mix(base.blue(), layer.blue()));
}

} // namespace

Theme Theme::light() {
    // The seed stays at its default, the exact brand colour, while the scheme's primary is
    // whatever fromSeed() derives from that colour; the two need not be equal.
    return Theme(ColorScheme::fromSeed(QColor(brandColor)).withSurface(QColor(pageBackgroundColor)));
}

Theme::Theme(const ColorScheme& scheme, QColor seed)
    : m_scheme(scheme)
    , m_seed(seed) {}

// Accents come from the scheme, but the page background and main text are the class constants, so
// a theme built from another scheme keeps those two unchanged.
QPalette Theme::palette() const {
    const ColorScheme& s = m_scheme;
    QPalette p;
    p.setColor(QPalette::Window, pageBackground());
    p.setColor(QPalette::WindowText, text());
    p.setColor(QPalette::Base, pageBackground());
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, text());
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Button, s.surfaceContainerLow);
    p.setColor(QPalette::ButtonText, text());
    p.setColor(QPalette::BrightText, s.onError);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::LinkVisited, s.primary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(Greys::shade200));
    p.setColor(QPalette::Mid, QColor(Greys::shade300));
    p.setColor(QPalette::Dark, QColor(Greys::shade600));
    p.setColor(QPalette::Shadow, s.shadow);
    // The calls above name no colour group and so set a role for all groups, disabled included.
    // The disabled overrides must therefore come last, or they would be overwritten.
    const QColor disabledContent = withOpacity(s.onSurface, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledContent);
    p.setColor(QPalette::Disabled, QPalette::Highlight, withOpacity(s.onSurface, 0.12));
    return p;
}

// Builds the rules in cascade order. Where two matching rules are equally specific, the later one
// wins, so the base rule of a variant comes first, then hover, focus and pressed, and disabled
// last. Reordering them changes which state shows when several hold at once.
QString Theme::styleSheet() const {
    const ColorScheme& s = m_scheme;
    const QString primary = css(s.primary);
    const QString onPrimary = css(s.onPrimary);
    const QString seed = css(m_seed);
    const QString textColor = css(text());
    const QString grey200 = css(QColor(Greys::shade200));
    const QString grey300 = css(QColor(Greys::shade300));
    const QString grey600 = css(QColor(Greys::shade600));
    // These state colours stay translucent, so whatever lies behind the widget tints them; the
    // filled button's hover and pressed colours are blended beforehand instead.
    const QString disabledContainer = css(withOpacity(s.onSurface, 0.12));
    const QString disabledContent = css(withOpacity(s.onSurface, 0.38));
    const QString onSurfaceHover = css(withOpacity(s.onSurface, 0.08));
    const QString onSurfacePressed = css(withOpacity(s.onSurface, 0.10));
    const QString primaryHover = css(withOpacity(s.primary, 0.08));
    const QString primaryPressed = css(withOpacity(s.primary, 0.10));

    QStringList rules;
    rules << QStringLiteral("QToolTip { color: %1; background-color: %2; border: none; padding: 4px 8px; }")
                 .arg(css(s.onInverseSurface), css(s.inverseSurface));

    rules << QStringLiteral("QFrame[role=\"card\"] { background-color: #FFFFFF; border: 1px solid %1; "
                            "border-radius: 12px; }")
                 .arg(grey200);
    rules << QStringLiteral("QWidget[role=\"appBar\"] { background-color: transparent; }");
    rules << QStringLiteral("QLabel[role=\"appBarTitle\"] { color: %1; font-size: 20px; font-weight: 600; }")
                 .arg(textColor);
    rules << QStringLiteral("QFrame[role=\"divider\"] { background-color: %1; border: none; }").arg(grey200);
    rules << QStringLiteral("QLabel[role=\"errorText\"] { color: %1; font-size: 13px; }").arg(css(s.error));
    rules << QStringLiteral("QLabel[role=\"caption\"] { color: %1; font-size: 13px; }").arg(grey600);

    rules << QStringLiteral(
                 "QPushButton[variant=\"filled\"] { background-color: %1; color: %2; border: none; "
                 "border-radius: 10px; padding: 14px 24px; font-size: 15px; font-weight: 600; }")
                 .arg(primary, onPrimary);
    // Blended with overlay() because this colour replaces the button's background: a translucent
    // one would let the page show through instead of lightening the primary.
    rules << QStringLiteral("QPushButton[variant=\"filled\"]:hover { background-color: %1; }")
                 .arg(css(overlay(s.primary, s.onPrimary, 0.08)));
    // Follows the hover rule so that a button both hovered and pressed takes the stronger 12%
    // blend.
    rules << QStringLiteral("QPushButton[variant=\"filled\"]:focus, QPushButton[variant=\"filled\"]:pressed "
                            "{ background-color: %1; }")
                 .arg(css(overlay(s.primary, s.onPrimary, 0.12)));
    rules << QStringLiteral("QPushButton[variant=\"filled\"]:disabled { background-color: %1; color: %2; }")
                 .arg(disabledContainer, disabledContent);

    rules << QStringLiteral("QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1; "
                            "border: 1px solid %2; border-radius: 10px; padding: 14px 24px; font-size: 15px; "
                            "font-weight: 600; }")
                 .arg(primary, grey300);
    rules << QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background-color: %1; }")
                 .arg(primaryHover);
    rules << QStringLiteral("QPushButton[variant=\"outlined\"]:pressed { background-color: %1; }")
                 .arg(primaryPressed);
    // Only the border colour changes, so a focused button keeps its hover or pressed background.
    rules << QStringLiteral("QPushButton[variant=\"outlined\"]:focus { border-color: %1; }").arg(seed);
    rules << QStringLiteral("QPushButton[variant=\"outlined\"]:disabled { color: %1; border-color: %2; }")
                 .arg(disabledContent, disabledContainer);

    rules << QStringLiteral(
                 "QPushButton[variant=\"text\"] { background-color: transparent; color: %1; border: none; "
                 "border-radius: 10px; padding: 10px 12px; font-size: 15px; font-weight: 600; }")
                 .arg(primary);
    rules << QStringLiteral("QPushButton[variant=\"text\"]:hover, QPushButton[variant=\"text\"]:focus "
                            "{ background-color: %1; }")
                 .arg(primaryHover);
    rules << QStringLiteral("QPushButton[variant=\"text\"]:pressed { background-color: %1; }")
                 .arg(primaryPressed);
    rules << QStringLiteral("QPushButton[variant=\"text\"]:disabled { color: %1; }").arg(disabledContent);

    // With a 24px icon, 8px of padding on each side makes a 40px square, which the 20px radius
    // rounds into a full circle.
    rules << QStringLiteral("QToolButton[variant=\"icon\"] { background-color: transparent; border: none; "
                            "border-radius: 20px; padding: 8px; }");
    rules << QStringLiteral("QToolButton[variant=\"icon\"]:hover, QToolButton[variant=\"icon\"]:focus "
                            "{ background-color: %1; }")
                 .arg(onSurfaceHover);
    rules << QStringLiteral("QToolButton[variant=\"icon\"]:pressed { background-color: %1; }")
                 .arg(onSurfacePressed);

    // The focused border is 1px thicker, so the padding shrinks by 1px to keep the text in place.
    rules << QStringLiteral("QLineEdit { background-color: #FFFFFF; color: %1; border: 1px solid %2; "
                            "border-radius: 10px; padding: 14px 16px; font-size: 16px; "
                            "selection-background-color: %3; selection-color: %4; }")
                 .arg(textColor, grey300, primary, onPrimary);
    // Border plus padding stays constant: 1 + 14 = 2 + 13 vertically and 1 + 16 = 2 + 15
    // horizontally.
    rules << QStringLiteral("QLineEdit:focus { border: 2px solid %1; padding: 13px 15px; }").arg(seed);
    // As specific as the focus rule and placed after it, so a focused invalid field shows the
    // error colour while keeping the 2px width. A bool property matches because its value is
    // compared as the text "true".
    rules << QStringLiteral("QLineEdit[invalid=\"true\"] { border-color: %1; }").arg(css(s.error));
    rules << QStringLiteral("QLineEdit:disabled { color: %1; border-color: %2; }")
                 .arg(disabledContent, disabledContainer);

    return rules.join(QLatin1Char('\n'));
}

QStringList Theme::fontFamilies() {
    return {fontFamily, QStringLiteral("Noto Sans CJK KR")};
}

QFont Theme::font(int pixelSize, int weight) {
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(pixelSize);
    // The cast works because Qt 6 weights use the CSS scale, where 400 is normal and 600 is
    // demi-bold.
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

void Theme::apply(QApplication& app) const {
    // create() returns null for a style it cannot provide; the current style then stays. Setting
    // the style comes before the palette, since a style change can reset the application's
    // palette.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(palette());
    QApplication::setFont(font());
    app.setStyleSheet(styleSheet());
}

void Theme::setProperty(QWidget* widget, const char* name, const QVariant& value) {
    widget->setProperty(name, value);
    // Property selectors are not evaluated again when a property changes. Removing and reapplying
    // the style makes the rules match the new value.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QString Theme::thinScrollBars() {
    return QStringLiteral(
        "QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }"
        "QScrollBar:horizontal { height: 10px; background: transparent; margin: 0; }"
        "QScrollBar::handle { background: #BDBDBD; border-radius: 4px; margin: 1px; }"
        "QScrollBar::handle:vertical { min-height: 32px; }"
        "QScrollBar::handle:horizontal { min-width: 32px; }"
        "QScrollBar::handle:hover { background: #9E9E9E; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
}

QFrame* Theme::divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    // The plain QObject setter is enough here, as the new line has not been polished yet.
    line->setProperty("role", QStringLiteral("divider"));
    // Only the thickness is fixed; the length is left to the layout or the caller.
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    return line;
}
