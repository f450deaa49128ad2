#pragma once

#include "app/ui/screens/member_registration_screen_state.h"
#include "app/ui/screens/screen_services.h"

#include <QWidget>

class DigitDisplay;
class ProgressButton;

// The member registration destination: the full mobile number typed on the keypad into eleven
// boxes, and the "등록" button. Reports each registered number to the shell. Its state takes from
// `services` only what it uses (the session holder, the member service and the dialog host for its
// snack bars).
class MemberRegistrationScreen : public QWidget {
    Q_OBJECT

public:
    using RegisteredCallback = MemberRegistrationScreenState::RegisteredCallback;

    static constexpr int registerButtonWidth = 232;
    static constexpr int registerButtonHeight = 48;

    MemberRegistrationScreen(const ScreenServices& services, RegisteredCallback onRegistered,
                             QWidget* parent = nullptr);

    MemberRegistrationScreenState* state() const { return m_state; }

private:
    void render();
    void onRegister();

    MemberRegistrationScreenState* m_state;
    DigitDisplay* m_display = nullptr;
    ProgressButton* m_registerButton = nullptr;
};
