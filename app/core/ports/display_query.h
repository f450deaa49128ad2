#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// One display in logical pixels. (Not called Display: Xlib's Display reaches the global namespace
// through <QGuiApplication> on X11 builds.) The visible area is what windows may cover (without taskbars and
// docks); a platform may leave it unreported.
struct DisplayInfo {
    QString id;
    QString name;
    QSizeF size;
    std::optional<QPointF> visiblePosition;
    std::optional<QSizeF> visibleSize;
    double scaleFactor = 1.0;
};

class DisplayQuery {
public:
    virtual ~DisplayQuery() = default;
    virtual DisplayInfo primaryDisplay() const = 0;
    virtual QList<DisplayInfo> allDisplays() const = 0;
    virtual QPointF cursorPosition() const = 0;
};
