#pragma once

#include <QPointer>
#include <QWidget>

class AppRouter;
class ProviderContainer;
class QStackedLayout;

// The application root: shows the current router's screen and follows the router slot, so a
// change of session status moves the user between the home shell and the login screen.
class StampdeskApp : public QWidget {
    Q_OBJECT

public:
    explicit StampdeskApp(ProviderContainer& container, QWidget* parent = nullptr);

    QWidget* currentScreen() const { return m_screen; }
    // Rebuilt screens get a new number; tests use it to see whether a screen was recreated.
    int screenBuilds() const { return m_screenBuilds; }

private:
    void attachRouter(AppRouter* router);
    void showCurrentScreen();

    ProviderContainer& m_container;
    QStackedLayout* m_stack;
    QPointer<AppRouter> m_router;
    QPointer<QWidget> m_screen;
    int m_screenBuilds = 0;
};
