#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class AppRouter;
class DialogHost;
class ProviderContainer;
class QStackedLayout;
class SnackBarHost;
class WindowDialogHost;

// The application root: shows the current router's screen and follows the router slot, so a
// change of session status moves the user between the home shell and the login screen. It owns
// the window's one snack bar and the dialog host that the screens raise questions through.
class StampdeskApp : public QWidget {
    Q_OBJECT

public:
    // Over a container that outlives the root.
    explicit StampdeskApp(ProviderContainer& container, QWidget* parent = nullptr);
    // Owning its container, as the program runs it: the container goes with the root.
    explicit StampdeskApp(std::unique_ptr<ProviderContainer> container, QWidget* parent = nullptr);
    ~StampdeskApp() override;

    QWidget* currentScreen() const { return m_screen; }
    // Rebuilt screens get a new number; tests use it to see whether a screen was recreated.
    int screenBuilds() const { return m_screenBuilds; }
    DialogHost& dialogHost() const;
    SnackBarHost* snackBars() const { return m_snackBars; }

private:
    void attachRouter(AppRouter* router);
    void showCurrentScreen();

    // Declared first, so that it goes last.
    std::unique_ptr<ProviderContainer> m_ownedContainer;
    ProviderContainer& m_container;
    QStackedLayout* m_stack;
    SnackBarHost* m_snackBars;
    std::unique_ptr<WindowDialogHost> m_dialogHost;
    QPointer<AppRouter> m_router;
    QPointer<QWidget> m_screen;
    int m_screenBuilds = 0;
};
