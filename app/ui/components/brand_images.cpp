#include "app/ui/components/brand_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
qreal deviceRatio() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// The images are all PNG, which Qt reads itself: told so, and told not to guess, it asks none of the
// image-format plug-ins (loading each of them, SVG, JPEG, GIF and ICO with their libraries, takes a
// few milliseconds of every start). Read as an image, not a pixmap: a pixmap read from a file stays
// in Qt's pixmap cache for the life of the program, and only the small copy drawn from it is shown.
QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Each image comes in two sizes: half the large one is all that a screen up to twice the scale needs,
// and a quarter of the pixels is what every start decodes.
QImage readSized(const QString& name, const QString& small, int smallPixels, int pixels) {
    return readPng(QStringLiteral(":/assets/images/") + (pixels <= smallPixels ? small : name));
}
} // namespace

namespace BrandImages {

QPixmap mark(int size) {
    const qreal ratio = deviceRatio();
    const QImage source = readSized(QStringLiteral("heronfield.png"), QStringLiteral("heronfield-112.png"),
                                    112, qCeil(size * ratio));
    QPixmap result(QSize(size, size) * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = size * 0.22;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(0, 0, size, size), source, QRectF(source.rect()));
    return result;
}

QPixmap logo(int height) {
    const qreal ratio = deviceRatio();
    const QImage source = readSized(QStringLiteral("mapleroast.png"), QStringLiteral("mapleroast-56.png"), 56,
                                    qRound(height * ratio));
    if (source.isNull()) {
        return {};
    }
    QPixmap scaled =
        QPixmap::fromImage(source.scaledToHeight(qRound(height * ratio), Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace BrandImages
