#pragma once

#include <QPixmap>

// The brand mark and the logo from the program's assets, drawn at the sizes the screens use.
namespace BrandImages {
// The heron mark, size x size logical pixels, with rounded corners.
QPixmap mark(int size);
// The MAPLEROAST wordmark, `height` logical pixels high.
QPixmap logo(int height);
} // namespace BrandImages
