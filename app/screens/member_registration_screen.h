#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ProviderContainer;

// The member registration destination; reports each registered mobile number to the shell.
class MemberRegistrationScreen : public QWidget {
    Q_OBJECT

public:
    using RegisteredCallback = std::function<void(const QString& phone)>;

    MemberRegistrationScreen(ProviderContainer& container, RegisteredCallback onRegistered,
                             QWidget* parent = nullptr);

private:
    RegisteredCallback m_onRegistered;
};
