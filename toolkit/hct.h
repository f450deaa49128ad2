#pragma once

#include <QColor>

// A colour described by hue, chroma and tone: hue and chroma are those of CAM16 under the default
// viewing conditions for sRGB (D65 white, 200/pi * Y(L*=50) lux adapting luminance, L* 50 background,
// average surround); tone is CIELAB L*. Tone alone decides contrast, so palettes built along the tone
// axis keep their contrast whatever the hue.
class Hct {
public:
    static Hct fromColor(QColor color);

    // The sRGB colour with this hue and tone whose chroma comes closest to the one asked for; when
    // sRGB cannot show that chroma at this hue and tone, the most chromatic colour it can show.
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QColor toColor() const { return QColor::fromRgb(m_argb); }
    QRgb toArgb() const { return m_argb; }

private:
    explicit Hct(QRgb argb);

    QRgb m_argb = 0;
    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
};
