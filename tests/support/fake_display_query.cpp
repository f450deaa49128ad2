#include "support/fake_display_query.h"

DisplayInfo testDisplay(const QString& id, const QRectF& geometry, qreal taskbar, double scale) {
    return DisplayInfo{.id = id,
                       .name = id,
                       .size = geometry.size(),
                       .visiblePosition = geometry.topLeft(),
                       .visibleSize = QSizeF(geometry.width(), geometry.height() - taskbar),
                       .scaleFactor = scale};
}

DisplayInfo FakeDisplayQuery::primaryDisplay() const {
    m_calls.append(QStringLiteral("primaryDisplay"));
    return primary;
}

QList<DisplayInfo> FakeDisplayQuery::allDisplays() const {
    m_calls.append(QStringLiteral("allDisplays"));
    return displays;
}

QPointF FakeDisplayQuery::cursorPosition() const {
    m_calls.append(QStringLiteral("cursorPosition"));
    return cursor;
}
