#pragma once

#include "app/screens/screen_services.h"

#include <QString>
#include <QWidget>

#include <functional>

// The member registration destination; reports each registered mobile number to the shell.
// Its state takes from `services` only what it uses (the session holder, the member service and
// the dialog host for its snack bars).
class MemberRegistrationScreen : public QWidget {
    Q_OBJECT

public:
    using RegisteredCallback = std::function<void(const QString& phone)>;

    MemberRegistrationScreen(const ScreenServices& services, RegisteredCallback onRegistered,
                             QWidget* parent = nullptr);

private:
    RegisteredCallback m_onRegistered;
};
