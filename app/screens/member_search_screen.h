#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class ProviderContainer;

// The member search destination. Given digits, it fills its four digits and searches them.
class MemberSearchScreen : public QWidget {
    Q_OBJECT

public:
    MemberSearchScreen(ProviderContainer& container, std::optional<QString> initialDigits,
                       QWidget* parent = nullptr);

    const std::optional<QString>& initialDigits() const { return m_initialDigits; }

private:
    std::optional<QString> m_initialDigits;
};
