#include "app/ui/screens/member_registration_screen.h"

#include "app/core/tasks/detached.h"
#include "app/ui/components/centred_label.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/digit_display.h"
#include "app/ui/components/number_keypad.h"
#include "app/ui/components/progress_button.h"
#include "app/ui/screens/member_registration_screen_state.h"
#include "toolkit/focus_keeping.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

MemberRegistrationScreen::MemberRegistrationScreen(const ScreenServices& services,
                                                   RegisteredCallback onRegistered, QWidget* parent)
    : QWidget(parent)
    , m_state(new MemberRegistrationScreenState(services.auth, services.members, services.dialogs,
                                                std::move(onRegistered), this)) {
    setObjectName(QStringLiteral("memberRegistrationScreen"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("registrationScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    // One centred column; the display and the keypad take the column's width and shrink in it.
    auto* page = new QWidget(scroll);
    page->setObjectName(QStringLiteral("registrationPage"));
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch();

    auto* title = centredLabel(QStringLiteral("회원등록"), QStringLiteral("registrationTitle"),
                               Theme::font(24, 700), DeskColors::nearBlack, page);
    title->setWordWrap(true);
    column->addWidget(title);
    column->addSpacing(8);
    auto* prompt =
        centredLabel(QStringLiteral("전화번호 11자리를 입력하세요"), QStringLiteral("registrationPrompt"),
                     Theme::font(14, 400), DeskColors::noticeGrey, page);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    column->addSpacing(24);

    m_display = new DigitDisplay(DigitDisplay::mobileNumberLayout());
    auto* displayFit = new ShrinkToFit(m_display, Qt::AlignCenter, page);
    displayFit->setObjectName(QStringLiteral("digitDisplayFit"));
    column->addWidget(displayFit);
    column->addSpacing(24);

    auto* keypad = new NumberKeypad([state = m_state](const QString& digit) { state->onDigitPressed(digit); },
                                    [state = m_state] { state->onClear(); },
                                    [state = m_state] { state->onBackspace(); });
    auto* keypadFit = new ShrinkToFit(keypad, Qt::AlignCenter, page);
    keypadFit->setObjectName(QStringLiteral("keypadFit"));
    column->addWidget(keypadFit);
    column->addSpacing(16);

    m_registerButton = new ProgressButton(QStringLiteral("등록"), page);
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    m_registerButton->setFixedSize(registerButtonWidth, registerButtonHeight);
    // The label's own size and weight over the theme's filled button.
    m_registerButton->setStyleSheet(
        QStringLiteral("QPushButton { font-size: 16px; font-weight: 600; padding: 0; }"));
    column->addWidget(m_registerButton, 0, Qt::AlignHCenter);
    column->addStretch();

    connect(m_registerButton, &QPushButton::clicked, this, &MemberRegistrationScreen::onRegister);
    connect(m_state, &MemberRegistrationScreenState::changed, this, &MemberRegistrationScreen::render);
    render();
}

void MemberRegistrationScreen::onRegister() {
    startDetached(m_state->onRegister(), QStringLiteral("MemberRegistrationScreen.onRegister"));
}

void MemberRegistrationScreen::render() {
    m_display->setDigits(m_state->digits());
    m_registerButton->setBusy(m_state->isLoading());
    setEnabledKeepingFocus(m_registerButton, m_state->isValid() && !m_state->isLoading());
}
