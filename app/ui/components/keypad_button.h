#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QAbstractButton>

#include <QString>

// One key of the number keypad: an outlined key, 72 x 56 at scale 1, corners of radius 10, its label
// centred. Digit keys have a white face and a near-black label; function keys a light grey face and
// a dark grey label. It never takes keyboard focus and ignores every key event, so only a pointer
// (or an accessibility client's press) can press it.
class KeypadButton : public ShrinkableWidget<QAbstractButton> {
    Q_OBJECT

public:
    enum class Kind { digit, function };

    static constexpr int naturalWidth = 72;
    static constexpr int naturalHeight = 56;
    static constexpr int cornerRadius = 10;

    KeypadButton(QString label, Kind kind, const QString& accessibleName, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }
    Kind kind() const { return m_kind; }

    QSize naturalSize() const override { return {naturalWidth, naturalHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QString m_label;
    Kind m_kind;
};
