/*
 * Reduces a colour to its HCT hue and chroma, then solves for a colour at each requested tone.
 */
#include "toolkit/tonal_palette.h"

#include "toolkit/hct.h"

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma) {}

TonalPalette TonalPalette::fromColor(QColor color) {
    const Hct hct = Hct::fromColor(color);
    // The source colour's own tone is dropped here.
    return TonalPalette(hct.hue(), hct.chroma());
}

QColor TonalPalette::tone(double tone) const {
    return Hct::from(m_hue, m_chroma, tone).toColor();
}
