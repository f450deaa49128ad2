#include "app/platform/qt_display_query.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

DisplayInfo displayInfoOf(const QScreen& screen) {
    const QString product = QStringLiteral("%1 %2").arg(screen.manufacturer(), screen.model()).trimmed();
    const QRect available = screen.availableGeometry();
    return DisplayInfo{
        .id = screen.name(),
        .name = product.isEmpty() ? screen.name() : product,
        .size = QSizeF(screen.geometry().size()),
        .visiblePosition = QPointF(available.topLeft()),
        .visibleSize = QSizeF(available.size()),
        .scaleFactor = screen.devicePixelRatio(),
    };
}

DisplayInfo QtDisplayQuery::primaryDisplay() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? displayInfoOf(*screen) : DisplayInfo{};
}

QList<DisplayInfo> QtDisplayQuery::allDisplays() const {
    QList<DisplayInfo> displays;
    for (const QScreen* screen : QGuiApplication::screens()) {
        displays.append(displayInfoOf(*screen));
    }
    return displays;
}

QPointF QtDisplayQuery::cursorPosition() const {
    return QPointF(QCursor::pos());
}
