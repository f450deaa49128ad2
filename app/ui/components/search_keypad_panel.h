#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class DigitDisplay;
class NumberKeypad;
class QPushButton;

// The left-hand side of the search view: one centred column, 32 clear of every edge, of the title
// "회원검색", the prompt, the four digit boxes, the number keypad and the "검색" button (232 x 48).
// The digit boxes and the keypad shrink uniformly when the column is narrower than they are; the
// gaps between the parts fix the column's natural height. Holds only what its controls show.
class SearchKeypadPanel : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(const QString&)> onDigitPressed;
        std::function<void()> onClear;
        std::function<void()> onBackspace;
        std::function<void()> onSearch;
    };

    static constexpr int margin = 32;
    static constexpr int searchButtonWidth = 232;
    static constexpr int searchButtonHeight = 48;

    explicit SearchKeypadPanel(Callbacks callbacks, QWidget* parent = nullptr);

    // The digits entered and whether "검색" can be pressed.
    void setInputs(const QString& digits, bool canSearch);

    DigitDisplay* digitDisplay() const { return m_digits; }
    NumberKeypad* keypad() const { return m_keypad; }
    QPushButton* searchButton() const { return m_searchButton; }

protected:
    // The panel holds the focus while "검색" is disabled (setEnabledKeepingFocus) and draws nothing for
    // it: QWidget would repaint the whole panel, every key with it, each time it gains or loses the
    // focus, which is twice in every search.
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}

private:
    Callbacks m_callbacks;
    DigitDisplay* m_digits;
    NumberKeypad* m_keypad;
    QPushButton* m_searchButton;
};
