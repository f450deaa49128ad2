#pragma once

#include <QWidget>

class AuthNotifier;
class LoginScreenState;
class ProgressRing;
class QLabel;
class QLineEdit;
class QPushButton;

// The screen of "/login": id, password and the sign-in button, with a message box above the
// fields for failures and for the notice of a session the server ended.
class LoginScreen : public QWidget {
    Q_OBJECT

public:
    explicit LoginScreen(AuthNotifier& auth, QWidget* parent = nullptr);

    LoginScreenState* state() const { return m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void handleLogin();
    void render();

    LoginScreenState* m_state;
    QLabel* m_messageBox;
    QLineEdit* m_idField;
    QLabel* m_idError;
    QLineEdit* m_passwordField;
    QLabel* m_passwordError;
    QPushButton* m_loginButton;
    ProgressRing* m_progress;
    bool m_shownBefore = false;
};
