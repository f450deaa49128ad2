#include "app/ui/components/brand_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {
qreal deviceRatio() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}
} // namespace

namespace BrandImages {

QPixmap mark(int size) {
    // Read as an image, not a pixmap: a pixmap read from a file stays in Qt's pixmap cache for the
    // life of the program, and only the small copy drawn from it here is ever shown.
    const QImage source(QStringLiteral(":/assets/images/heronfield.png"));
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
    // An image for the same reason as in mark(): the full-size wordmark need not stay cached.
    const QImage source(QStringLiteral(":/assets/images/mapleroast.png"));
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
