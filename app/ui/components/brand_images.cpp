#include "app/ui/components/brand_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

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
} // namespace

namespace BrandImages {

QPixmap mark(int size) {
    const QImage source = readPng(QStringLiteral(":/assets/images/heronfield.png"));
    const qreal ratio = deviceRatio();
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
    const QImage source = readPng(QStringLiteral(":/assets/images/mapleroast.png"));
    if (source.isNull()) {
        return {};
    }
    const qreal ratio = deviceRatio();
    QPixmap scaled =
        QPixmap::fromImage(source.scaledToHeight(qRound(height * ratio), Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace BrandImages
