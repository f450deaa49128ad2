#include "app/ui/components/number_keypad.h"

#include "app/ui/components/keypad_button.h"

#include <array>

namespace {

constexpr int columns = 3;
constexpr int rows = 4;

struct KeySpec {
    const char16_t* label;
    const char* objectName;
    const char16_t* accessibleName;
};

// Top to bottom, left to right.
constexpr std::array<KeySpec, 12> keySpecs{{
    {u"1", "keypadKey1", u"숫자 1"},
    {u"2", "keypadKey2", u"숫자 2"},
    {u"3", "keypadKey3", u"숫자 3"},
    {u"4", "keypadKey4", u"숫자 4"},
    {u"5", "keypadKey5", u"숫자 5"},
    {u"6", "keypadKey6", u"숫자 6"},
    {u"7", "keypadKey7", u"숫자 7"},
    {u"8", "keypadKey8", u"숫자 8"},
    {u"9", "keypadKey9", u"숫자 9"},
    {u"C", "keypadKeyClear", u"모두 지우기"},
    {u"0", "keypadKey0", u"숫자 0"},
    {u"\u232B", "keypadKeyBackspace", u"한 자리 지우기"},
}};

constexpr int stepX = KeypadButton::naturalWidth + NumberKeypad::gap;
constexpr int stepY = KeypadButton::naturalHeight + NumberKeypad::gap;

} // namespace

NumberKeypad::NumberKeypad(std::function<void(const QString&)> onDigitPressed, std::function<void()> onClear,
                           std::function<void()> onBackspace, QWidget* parent)
    : ShrinkableWidget(parent)
    , m_onDigitPressed(std::move(onDigitPressed))
    , m_onClear(std::move(onClear))
    , m_onBackspace(std::move(onBackspace)) {
    setObjectName(QStringLiteral("numberKeypad"));
    setAccessibleName(QStringLiteral("숫자 키패드"));
    setFocusPolicy(Qt::NoFocus);
    for (const KeySpec& spec : keySpecs) {
        const QString label = QString::fromUtf16(spec.label);
        const bool isDigit = label != clearKey && label != backspaceKey;
        auto* key =
            new KeypadButton(label, isDigit ? KeypadButton::Kind::digit : KeypadButton::Kind::function,
                             QString::fromUtf16(spec.accessibleName), this);
        key->setObjectName(QString::fromLatin1(spec.objectName));
        connect(key, &KeypadButton::clicked, this, [this, label] { handleKey(label); });
        m_keys.append(key);
    }
    setScale(1.0);
}

void NumberKeypad::handleKey(const QString& key) {
    if (key == clearKey) {
        m_onClear();
    } else if (key == backspaceKey) {
        m_onBackspace();
    } else {
        m_onDigitPressed(key);
    }
}

QSize NumberKeypad::naturalSize() const {
    return {columns * KeypadButton::naturalWidth + (columns - 1) * gap, rows * stepY};
}

void NumberKeypad::placeParts() {
    for (int i = 0; i < m_keys.size(); ++i) {
        KeypadButton* key = m_keys[i];
        key->setScale(scale());
        key->move(scaledLength((i % columns) * stepX, scale()), scaledLength((i / columns) * stepY, scale()));
    }
}
