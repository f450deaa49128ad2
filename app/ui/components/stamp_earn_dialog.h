#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class ModalOverlay;
class NumberWheel;

// The question before a stamp grant: how many stamps, from 1 to 30, chosen on a number wheel. It
// fills a modal overlay with the title "스탬프 적립", the prompt, the wheel and the buttons "취소"
// (text) and "확인" (filled). It holds nothing but its wheel; every opening starts on 1.
class StampEarnDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxCount = 30;
    static inline const QString kTitle = QStringLiteral("스탬프 적립");
    static inline const QString kPrompt = QStringLiteral("적립할 스탬프 개수를 선택해주세요");

    // Becomes the content of `overlay` (new and not yet open) and adds its buttons.
    explicit StampEarnDialog(ModalOverlay* overlay);

    // The number at the wheel's centre, also while it turns.
    int selectedCount() const;
    NumberWheel* wheel() const { return m_wheel; }

private:
    NumberWheel* m_wheel;
};

// Opens the stamp earn dialog in `overlay` (new and not yet open) and completes with the count at the
// wheel's centre when "확인" is pressed, even while the wheel still turns; with nothing for "취소",
// a click on the backdrop, Escape, or the overlay going away. A null overlay answers nothing.
QCoro::Task<std::optional<int>> showStampEarnDialog(ModalOverlay* overlay);
