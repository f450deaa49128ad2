#pragma once

#include "app/core/ports/display_query.h"

#include <QRectF>
#include <QStringList>

// A display of `geometry` in logical pixels at `scale`, whose visible area leaves out a taskbar
// `taskbar` high at its bottom.
DisplayInfo testDisplay(const QString& id, const QRectF& geometry, qreal taskbar = 0, double scale = 1.0);

// Displays and a cursor as arranged; calls() records the queries in order.
class FakeDisplayQuery final : public DisplayQuery {
public:
    DisplayInfo primaryDisplay() const override;
    QList<DisplayInfo> allDisplays() const override;
    QPointF cursorPosition() const override;

    QStringList calls() const { return m_calls; }

    DisplayInfo primary{.id = QStringLiteral("1"),
                        .name = QStringLiteral("Primary"),
                        .size = QSizeF(1920, 1080),
                        .visiblePosition = QPointF(0, 0),
                        .visibleSize = QSizeF(1920, 1040),
                        .scaleFactor = 1.0};
    // A copy taken at construction: changing primary later does not change this list.
    QList<DisplayInfo> displays{primary};
    QPointF cursor{100, 100};

private:
    // Mutable because the const queries append to it.
    mutable QStringList m_calls;
};
