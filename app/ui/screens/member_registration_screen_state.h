#pragma once

#include "app/core/rules/registration_rule.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <functional>

class AuthNotifier;
class DialogHost;
class MemberService;

// The registration screen's number and its handlers: eleven digits typed on the keypad, checked
// against the mobile-number rule and sent as a temporary member. Testable without a window.
class MemberRegistrationScreenState : public QObject {
    Q_OBJECT

public:
    using RegisteredCallback = std::function<void(const QString& phone)>;

    static constexpr int phoneLength = RegistrationRule::phoneLength;
    static inline const QString kRegistered = QStringLiteral("회원이 등록되었습니다.");
    static inline const QString kNoToken = QStringLiteral("로그인 정보가 없습니다. 다시 로그인해주세요.");

    // The Korean mobile-number rule (RegistrationRule).
    static const QRegularExpression& phoneRegex();

    MemberRegistrationScreenState(AuthNotifier& auth, MemberService& members, DialogHost& dialogs,
                                  RegisteredCallback onRegistered, QObject* parent = nullptr);

    const QString& digits() const { return m_digits; }
    bool isLoading() const { return m_isLoading; }
    bool isValid() const;

    // The keypad's three keys. They work while a registration is in flight.
    void onDigitPressed(const QString& digit);
    void onClear();
    void onBackspace();

    // Registers the number on display. After a success the shell is handed the number that was
    // sent, whatever the display holds by the time the answer arrives. An answer that arrives
    // after the screen has gone changes and shows nothing.
    QCoro::Task<void> onRegister();

signals:
    void changed();

private:
    void setLoading(bool loading);

    QPointer<AuthNotifier> m_auth;
    MemberService& m_members;
    DialogHost& m_dialogs;
    RegisteredCallback m_onRegistered;
    QString m_digits;
    bool m_isLoading = false;
};
