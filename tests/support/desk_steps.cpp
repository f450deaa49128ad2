#include "support/desk_steps.h"

#include "app/screens/home_screen.h"
#include "app/screens/login_screen.h"
#include "app/screens/member_search_screen.h"
#include "app/stampdesk_app.h"
#include "support/backoffice_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace DeskSteps {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

HomeScreen* signInAsDemo(StampdeskApp& app) {
    if (!waitUntil([&] { return qobject_cast<LoginScreen*>(app.currentScreen()) != nullptr; })) {
        return nullptr;
    }
    QWidget* login = app.currentScreen();
    login->findChild<QLineEdit*>(QStringLiteral("idField"))->setText(BackofficeProcess::demoUserId());
    login->findChild<QLineEdit*>(QStringLiteral("passwordField"))->setText(BackofficeProcess::demoPassword());
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
    if (!waitUntil([&] { return qobject_cast<HomeScreen*>(app.currentScreen()) != nullptr; })) {
        return nullptr;
    }
    return static_cast<HomeScreen*>(app.currentScreen());
}

MemberSearchScreen* openMemberSearch(HomeScreen& home) {
    QTest::mouseClick(home.findChild<QWidget*>(QStringLiteral("navDestination1")), Qt::LeftButton);
    return qobject_cast<MemberSearchScreen*>(home.currentDestination());
}

} // namespace DeskSteps
