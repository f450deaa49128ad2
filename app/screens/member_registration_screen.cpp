#include "app/screens/member_registration_screen.h"

MemberRegistrationScreen::MemberRegistrationScreen(const ScreenServices&, RegisteredCallback onRegistered,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_onRegistered(std::move(onRegistered)) {
    setObjectName(QStringLiteral("memberRegistrationScreen"));
}
