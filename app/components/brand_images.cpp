#include "app/components/brand_images.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace {
qreal deviceRatio() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}
} // namespace

namespace BrandImages {

QPixmap mark(int size) {
    const QPixmap source(QStringLiteral(":/assets/images/heronfield.png"));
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
    painter.drawPixmap(QRectF(0, 0, size, size), source, QRectF(source.rect()));
    return result;
}

QPixmap logo(int height) {
    const QPixmap source(QStringLiteral(":/assets/images/mapleroast.png"));
    if (source.isNull()) {
        return source;
    }
    const qreal ratio = deviceRatio();
    QPixmap scaled = source.scaledToHeight(qRound(height * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

} // namespace BrandImages
