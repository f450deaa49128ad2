#include "support/desk_steps.h"

#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/search_results_panel.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/backoffice_process.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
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
        // As the event loop does when control returns to it (and QTest::qWait): what was handed to
        // deleteLater() goes. processEvents() alone never deletes it, so an answered question's overlay
        // and every other object let go later would pile up over a long run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    // The cast needs no check: the wait has just seen a HomeScreen here, and no events have run
    // since.
    return static_cast<HomeScreen*>(app.currentScreen());
}

// Does not wait: the click itself must switch the destination, otherwise the cast gives nullptr.
MemberSearchScreen* openMemberSearch(HomeScreen& home) {
    QTest::mouseClick(home.findChild<QWidget*>(QStringLiteral("navDestination1")), Qt::LeftButton);
    return qobject_cast<MemberSearchScreen*>(home.currentDestination());
}

bool searchFor(MemberSearchScreen& screen, const QString& digits) {
    QTest::mouseClick(screen.findChild<QAbstractButton*>(QStringLiteral("keypadKeyClear")), Qt::LeftButton);
    // Each character picks a button by name: "12" clicks keypadKey1 and then keypadKey2. A
    // character without such a button cannot be typed.
    for (const QChar digit : digits) {
        QTest::mouseClick(screen.findChild<QAbstractButton*>(QStringLiteral("keypadKey") + digit),
                          Qt::LeftButton);
    }
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("searchButton")), Qt::LeftButton);
    auto* results = screen.findChild<SearchResultsPanel*>();
    return waitUntil([results] { return results->view() == SearchResultsPanel::View::results; });
}

// Compares the row's displayed text exactly, so the number must be written as the list shows it.
// The first match is clicked; with no match the result is false at once, without waiting.
bool openMember(MemberSearchScreen& screen, const QString& cell) {
    auto* list = screen.findChild<QListView*>(QStringLiteral("searchResultsList"));
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data().toString() != cell) {
            continue;
        }
        // The row must be in view first, because the click goes to the viewport at the centre of
        // the row's visible rectangle.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        auto* detail = screen.findChild<MemberDetailPanel*>();
        return waitUntil([detail] { return detail->body() == MemberDetailPanel::Body::tabs; });
    }
    return false;
}

} // namespace DeskSteps
