#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>

// A round icon button (a Material icon on a transparent face, a round highlight on hover and press)
// that shrinks with the group it sits in. Its accessible name is its tooltip.
class ShrinkableIconButton : public ShrinkableWidget<QAbstractButton> {
    Q_OBJECT

public:
    ShrinkableIconButton(const QString& iconName, QColor color, int iconSize, int diameter,
                         const QString& toolTip, QWidget* parent = nullptr);

    QSize naturalSize() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QColor m_color;
    int m_iconSize;
    int m_diameter;
    QPixmap m_icon;
    int m_iconSide = 0;
    QColor m_iconColor;
};
