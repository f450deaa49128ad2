#pragma once

#include "toolkit/shrink_to_fit.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class KeypadButton;

// The on-screen numeric keypad: four rows of three keys ("1" to "9", then "C", "0", "⌫"), 72 x 56
// each with gaps of 8 after every key and below every row, 232 x 256 in all at scale 1. It holds no
// state and sets no limit: every press goes to the owner, which decides. No key takes keyboard
// focus and no physical key reaches it. Shrinks uniformly through ShrinkToFit.
class NumberKeypad : public ShrinkableWidget<QWidget> {
    Q_OBJECT

public:
    static constexpr int gap = 8;
    static inline const QString clearKey = QStringLiteral("C");
    static inline const QString backspaceKey = QStringLiteral("\u232B");

    NumberKeypad(std::function<void(const QString&)> onDigitPressed, std::function<void()> onClear,
                 std::function<void()> onBackspace, QWidget* parent = nullptr);

    // The one routing rule: "C" clears, "⌫" drops a digit, anything else is a digit.
    void handleKey(const QString& key);

    QSize naturalSize() const override;

    const QList<KeypadButton*>& keys() const { return m_keys; }

protected:
    void placeParts() override;

private:
    std::function<void(const QString&)> m_onDigitPressed;
    std::function<void()> m_onClear;
    std::function<void()> m_onBackspace;
    QList<KeypadButton*> m_keys;
};
