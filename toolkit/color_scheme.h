#pragma once

#include <QColor>

// The Material 3 colour roles of one light scheme. "onX" is the colour of text and icons drawn on X.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    QColor inverseSurface;
    QColor onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;

    // The light "tonal spot" scheme of a seed colour: primary keeps the seed's hue at a moderate
    // chroma, secondary and the neutrals are quieter versions of it, tertiary turns the hue by 60
    // degrees. The seed's own chroma does not matter, only its hue.
    static ColorScheme fromSeed(QColor seed);

    // A copy with the surface colour replaced; every other role is kept.
    ColorScheme withSurface(QColor newSurface) const;
};
