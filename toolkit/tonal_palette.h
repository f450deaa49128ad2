#pragma once

#include <QColor>

// All the tones (0 = black .. 100 = white) of one hue at one chroma. Tones with the same number
// from different palettes have the same lightness, which is what lets a scheme pick contrast by
// tone alone.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma);

    // The palette of the colour's own hue and chroma.
    static TonalPalette fromColor(QColor color);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

    // Where sRGB cannot reach the palette's chroma at this tone, the most chromatic colour it can.
    QColor tone(double tone) const;

private:
    double m_hue;
    double m_chroma;
};
