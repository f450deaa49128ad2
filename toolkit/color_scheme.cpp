/*
 * Builds a light colour scheme by reducing the seed to its hue, making tonal palettes of fixed
 * chroma from it, and picking each role as a tone from 0 (black) to 100 (white). Roles drawn on
 * one another take tones far apart, such as 40 under 100 or 90 under 10, which keeps text readable
 * whatever the hue.
 */
#include "toolkit/color_scheme.h"

#include "toolkit/hct.h"
#include "toolkit/tonal_palette.h"

ColorScheme ColorScheme::fromSeed(QColor seed) {
    const double hue = Hct::fromColor(seed).hue();
    const TonalPalette primaryPalette(hue, 36.0);
    const TonalPalette secondaryPalette(hue, 16.0);
    // The sum is not wrapped here: a seed hue of 330 passes 390.
    const TonalPalette tertiaryPalette(hue + 60.0, 24.0);
    const TonalPalette neutral(hue, 6.0);
    const TonalPalette neutralVariant(hue, 8.0);
    // Fixed hue and chroma, so errors look the same under every seed.
    const TonalPalette errorPalette(25.0, 84.0);

    ColorScheme s;
    s.primary = primaryPalette.tone(40);
    s.onPrimary = primaryPalette.tone(100);
    s.primaryContainer = primaryPalette.tone(90);
    s.onPrimaryContainer = primaryPalette.tone(10);
    s.secondary = secondaryPalette.tone(40);
    s.onSecondary = secondaryPalette.tone(100);
    s.secondaryContainer = secondaryPalette.tone(90);
    s.onSecondaryContainer = secondaryPalette.tone(10);
    s.tertiary = tertiaryPalette.tone(40);
    s.onTertiary = tertiaryPalette.tone(100);
    s.tertiaryContainer = tertiaryPalette.tone(90);
    s.onTertiaryContainer = tertiaryPalette.tone(10);
    s.error = errorPalette.tone(40);
    s.onError = errorPalette.tone(100);
    s.errorContainer = errorPalette.tone(90);
    s.onErrorContainer = errorPalette.tone(10);
    s.surface = neutral.tone(98);
    s.onSurface = neutral.tone(10);
    s.surfaceVariant = neutralVariant.tone(90);
    s.onSurfaceVariant = neutralVariant.tone(30);
    s.surfaceDim = neutral.tone(87);
    s.surfaceBright = neutral.tone(98);
    s.surfaceContainerLowest = neutral.tone(100);
    s.surfaceContainerLow = neutral.tone(96);
    s.surfaceContainer = neutral.tone(94);
    s.surfaceContainerHigh = neutral.tone(92);
    s.surfaceContainerHighest = neutral.tone(90);
    s.outline = neutralVariant.tone(50);
    s.outlineVariant = neutralVariant.tone(80);
    s.shadow = neutral.tone(0);
    s.scrim = neutral.tone(0);
    s.inverseSurface = neutral.tone(20);
    s.onInverseSurface = neutral.tone(95);
    s.inversePrimary = primaryPalette.tone(80);
    // Copies a role, so primary must be set before this.
    s.surfaceTint = s.primary;
    return s;
}

// Roles derived alongside the surface, such as surfaceBright, keep their old colours.
ColorScheme ColorScheme::withSurface(QColor newSurface) const {
    ColorScheme copy = *this;
    copy.surface = newSurface;
    return copy;
}
