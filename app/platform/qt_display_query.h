#pragma once

#include "app/core/ports/display_query.h"

class QScreen;

// `screen` as a display: its geometry, its available geometry as the visible area, its device pixel
// ratio as the scale factor; all in logical pixels at its scale.
DisplayInfo displayInfoOf(const QScreen& screen);

// DisplayQuery over QScreen: size is the screen's geometry, the visible area its available
// geometry, the scale factor its device pixel ratio. Qt always reports a visible area.
class QtDisplayQuery final : public DisplayQuery {
public:
    DisplayInfo primaryDisplay() const override;
    QList<DisplayInfo> allDisplays() const override;
    QPointF cursorPosition() const override;
};
