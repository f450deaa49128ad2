#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A usable count in the detail header: a rounded box filled with its colour at 10 % opacity, the
// label (13) followed by the count (16, bold), both in the colour. Screen readers read the label
// and the number.
class CountCard : public ShrinkableWidget<QWidget> {
    Q_OBJECT

public:
    CountCard(QColor color, QString label, QWidget* parent = nullptr);

    void setCount(int count);
    int count() const { return m_count; }
    const QString& label() const { return m_label; }

    QSize naturalSize() const override { return m_natural; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_label;
    qreal m_labelWidth;
    int m_count = -1; // none shown yet
    QSize m_natural;
};
