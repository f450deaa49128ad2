#pragma once

#include "app/screens/screen_services.h"

#include <QString>
#include <QWidget>

#include <optional>

// The member search destination. Given digits, it fills its four digits and searches them.
// Its state takes from `services` only what it uses (the session holder, the member service, the
// window manager and the dialog host).
class MemberSearchScreen : public QWidget {
    Q_OBJECT

public:
    MemberSearchScreen(const ScreenServices& services, std::optional<QString> initialDigits,
                       QWidget* parent = nullptr);

    const std::optional<QString>& initialDigits() const { return m_initialDigits; }

private:
    std::optional<QString> m_initialDigits;
};
