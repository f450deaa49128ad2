#include "app/ui/screens/member_registration_screen_state.h"

#include "app/core/api/app_exception.h"
#include "app/core/api/member_service.h"
#include "app/core/rules/registration_rule.h"
#include "app/core/session/auth_notifier.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/screens/screen_presence.h"

#include <exception>

const QRegularExpression& MemberRegistrationScreenState::phoneRegex() {
    return RegistrationRule::phoneRegex();
}

MemberRegistrationScreenState::MemberRegistrationScreenState(AuthNotifier& auth, MemberService& members,
                                                             DialogHost& dialogs,
                                                             RegisteredCallback onRegistered, QObject* parent)
    : QObject(parent)
    , m_auth(&auth)
    , m_members(members)
    , m_dialogs(dialogs)
    , m_onRegistered(std::move(onRegistered)) {}

bool MemberRegistrationScreenState::isValid() const {
    return RegistrationRule::isRegistrable(m_digits);
}

void MemberRegistrationScreenState::onDigitPressed(const QString& digit) {
    if (m_digits.size() >= phoneLength) {
        return;
    }
    m_digits += digit;
    emit changed();
}

void MemberRegistrationScreenState::onClear() {
    m_digits.clear();
    emit changed();
}

void MemberRegistrationScreenState::onBackspace() {
    if (m_digits.isEmpty()) {
        return;
    }
    m_digits.chop(1);
    emit changed();
}

void MemberRegistrationScreenState::setLoading(bool loading) {
    m_isLoading = loading;
    emit changed();
}

QCoro::Task<void> MemberRegistrationScreenState::onRegister() {
    if (!isValid() || !m_auth) {
        co_return;
    }
    setLoading(true);
    const std::optional<QString> token = m_auth->state().token;
    if (!token) {
        m_dialogs.showSnackBar(kNoToken);
        setLoading(false);
        co_return;
    }

    // The number sent is the number registered: the keypad stays live during the call.
    const QString phone = m_digits;
    QPointer<MemberRegistrationScreenState> self(this);
    std::exception_ptr unhandled;
    try {
        co_await m_members.addTempMember(phone, *token);
        if (!ScreenPresence::isInPlace(self)) {
            co_return;
        }
        m_dialogs.showSnackBar(kRegistered);
        if (m_onRegistered) {
            m_onRegistered(phone);
        }
    } catch (const AppException& error) {
        if (!ScreenPresence::isInPlace(self)) {
            co_return;
        }
        m_dialogs.showSnackBar(displayMessage(error));
    } catch (...) {
        unhandled = std::current_exception();
    }
    // The shell may have let this screen go in onRegistered.
    if (ScreenPresence::isInPlace(self)) {
        setLoading(false);
    }
    if (unhandled) {
        std::rethrow_exception(unhandled);
    }
}
