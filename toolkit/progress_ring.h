#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate circular progress indicator. Assistive technology sees a progress bar named
// "처리 중" ("in progress"); set another accessible name where the work has a better one.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
    explicit ProgressRing(QColor color, int diameter = 20, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    // For components that shrink: the ring keeps its proportions at any diameter.
    void setDiameter(int diameter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};
