#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/app_routes.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/screens/dashboard_screen.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/member_registration_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/app_fixture.h"
#include "support/scripted_dialog_host.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Gives null both for a widget without an accessible interface and for an interface that offers no
// actions. The pointer belongs to Qt's accessibility layer, so callers must not delete it.
QAccessibleActionInterface* actionsOf(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->actionInterface() : nullptr;
}

} // namespace

class TestHomeScreen : public QObject {
    Q_OBJECT

private slots:
    // The badge text is the name, a space and the code in parentheses. A missing claim leaves its
    // place empty and keeps the rest: without a code the text ends in "()", without a name it
    // starts with the space. The badge is hidden when both are missing.
    void badge_data() {
        QTest::addColumn<QString>("shopnm"); // "-" leaves the claim out
        QTest::addColumn<QString>("shopcd");
        QTest::addColumn<QString>("badge"); // "-" for no badge

        QTest::newRow("name and code") << "강남점"
                                       << "S001"
                                       << "강남점 (S001)";
        QTest::newRow("name only") << "강남점"
                                   << "-"
                                   << "강남점 ()";
        QTest::newRow("code only") << "-"
                                   << "S001"
                                   << " (S001)";
        QTest::newRow("neither") << "-"
                                 << "-"
                                 << "-";
    }
    void badge() {
        QFETCH(QString, shopnm);
        QFETCH(QString, shopcd);
        QFETCH(QString, badge);
        // The user id is in every row's payload, so the rows differ in the shop claims alone.
        nlohmann::json payload = {{"userid", "staff01"}};
        if (shopnm != "-") {
            payload["shopnm"] = shopnm.toStdString();
        }
        if (shopcd != "-") {
            payload["shopcd"] = shopcd.toStdString();
        }
        AppFixture fixture;
        fixture.storeSession(TestTokens::fromPayload(payload));
        auto container = fixture.makeContainer();
        // The stored session is restored asynchronously. Building the shell before this point
        // would test the badge against a state that has no claims yet.
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);

        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        auto* badgeFrame = home.findChild<QWidget*>(QStringLiteral("shopBadge"));
        auto* badgeText = home.findChild<QLabel*>(QStringLiteral("shopBadgeText"));
        QVERIFY(badgeFrame && badgeText);
        // isVisible() is true for a child only when its parents are shown as well, which is why
        // the shell is shown before this check.
        QCOMPARE(badgeFrame->isVisible(), badge != "-");
        if (badge != "-") {
            QCOMPARE(badgeText->text(), badge);
            // Read out as one text, with no action to offer.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(badgeFrame);
            QCOMPARE(accessible->role(), QAccessible::StaticText);
            QCOMPARE(accessible->text(QAccessible::Name), badge);
            QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("매장"));
            QCOMPARE(accessible->childCount(), 0);
            // The action interface itself must exist here, since it is dereferenced; what must be
            // empty is its list of names.
            QVERIFY(accessible->actionInterface()->actionNames().isEmpty());
        }
    }

    // The log-out button's default accessibility action is its click.
    void logoutWorksThroughAccessibility() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        auto* logout = home.findChild<QAbstractButton*>(QStringLiteral("logoutButton"));
        QVERIFY(logout);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(logout);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("로그아웃"));
        const QStringList actions = accessible->actionInterface()->actionNames();
        // value(0) gives an empty string for an empty list, so a button without actions fails this
        // comparison and the test returns before first() below would be called on an empty list.
        QCOMPARE(actions.value(0), QAccessibleActionInterface::pressAction());
        accessible->actionInterface()->doAction(actions.first());
        // Signing out finishes on the event loop, so the status is polled and not read once.
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::unauthenticated);
        // A log-out the user asked for must not be marked as an expired session.
        QVERIFY(!container->authProvider()->state().sessionExpired);
    }

    // A screen reader's press on a rail destination does what a click does: that destination's screen
    // replaces the current one. On the selected destination it changes nothing.
    void railWorksThroughAccessibility_data() {
        // The two numbers are rail positions: 0 is the dashboard, 1 the search, 2 the
        // registration. The same number is the state's selected index and the suffix of the
        // button's object name, so a row with `to` = 1 presses "navDestination1" and expects
        // memberSearchScreen at index 1.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("label");

        QTest::newRow("dashboard to search") << 0 << 1 << "memberSearchScreen"
                                             << "회원검색";
        QTest::newRow("dashboard to registration") << 0 << 2 << "memberRegistrationScreen"
                                                   << "회원등록";
        QTest::newRow("search to dashboard") << 1 << 0 << "dashboardScreen"
                                             << "홈";
        QTest::newRow("registration to search") << 2 << 1 << "memberSearchScreen"
                                                << "회원검색";
        // Rows with equal numbers press the destination that is already selected and take the
        // "nothing changes" branch at the end of the test.
        QTest::newRow("selected dashboard") << 0 << 0 << "dashboardScreen"
                                            << "홈";
        QTest::newRow("selected search") << 1 << 1 << "memberSearchScreen"
                                         << "회원검색";
    }
    void railWorksThroughAccessibility() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, screen);
        QFETCH(QString, label);
        AppFixture fixture;
        auto container = fixture.makeContainer();
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        // The starting destination is selected before the spy is attached, so this step's own
        // change signal is not counted.
        home.state()->select(from);
        // The pointer has to be taken before the press, because afterwards currentDestination()
        // may already be another widget.
        QPointer<QWidget> before = home.currentDestination();
        QSignalSpy changed(home.state(), &HomeScreenState::changed);

        auto* destination = home.findChild<QAbstractButton*>(QStringLiteral("navDestination%1").arg(to));
        QVERIFY(destination);
        QAccessibleActionInterface* actions = actionsOf(destination);
        QVERIFY(actions);
        // Qt's press action is expected first in the list. The names are read from the interface
        // itself, so the test does not spell them out.
        actions->doAction(actions->actionNames().value(0));

        QCOMPARE(home.state()->selectedIndex(), to);
        QCOMPARE(home.currentDestination()->objectName(), screen);
        QCOMPARE(QAccessible::queryAccessibleInterface(home.currentDestination())->text(QAccessible::Name),
                 label);
        // Checks all three rail buttons and not just the pressed one: a screen reader must hear
        // exactly one of them as selected. For a move from 0 to 2 the loop expects false, false,
        // true.
        for (int i = 0; i < 3; ++i) {
            auto* tab = home.findChild<QWidget*>(QStringLiteral("navDestination%1").arg(i));
            QCOMPARE(QAccessible::queryAccessibleInterface(tab)->state().selected, i == to);
        }
        // Pressing the selected destination must send no change signal and must keep the same
        // widget, so input already made on that screen is not thrown away. After a real move the
        // old widget goes only once the event loop runs its deferred deletion, hence the polling.
        if (from == to) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(home.currentDestination(), before.data());
            QVERIFY(!before.isNull());
        } else {
            QTRY_VERIFY(before.isNull());
        }
    }

    void dashboardShowsTheInstalledVersion() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        // Nothing has been selected yet, so this also fixes the dashboard as the destination the
        // shell starts on.
        QVERIFY(qobject_cast<DashboardScreen*>(home.currentDestination()));
        auto* version = home.findChild<QLabel*>(QStringLiteral("versionLine"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("v2.0.1"));
        QVERIFY(home.findChild<QLabel*>(QStringLiteral("dashboardHeading"))->text() ==
                QStringLiteral("준비 완료"));
    }

    void railSwitchesAndDiscardsDestinations() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        auto* search = home.findChild<QAbstractButton*>(QStringLiteral("navDestination1"));
        auto* dashboard = home.findChild<QAbstractButton*>(QStringLiteral("navDestination0"));
        QVERIFY(search && dashboard);
        QCOMPARE(search->accessibleName(), QStringLiteral("회원검색"));

        QTest::mouseClick(search, Qt::LeftButton);
        // Remembers the first search screen so that the end of the test can tell whether the
        // second visit built a new one or brought the old one back.
        QPointer<QWidget> first = home.currentDestination();
        QVERIFY(qobject_cast<MemberSearchScreen*>(first));
        QTest::mouseClick(dashboard, Qt::LeftButton);
        QVERIFY(qobject_cast<DashboardScreen*>(home.currentDestination()));
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(qobject_cast<MemberSearchScreen*>(home.currentDestination()));
        QTRY_VERIFY(first.isNull()); // a new screen, the old one is gone
    }

    // The shell deletes the destination it leaves only later, but counts it as gone at once: an answer
    // handled in between changes nothing, hands nothing over and fetches nothing. A transaction's
    // outcome is still told in the window's snack bar (a worker who saw none might grant again); a
    // registration's is not.
    void answersForADestinationLeftBehind_data() {
        // The action names are matched by the if-chain in the test, whose last branch takes any
        // name it does not know as the redemption cancellation. A new action therefore needs a
        // branch of its own there.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told"); // empty: nothing

        // Both answers are sent with HTTP status 200; success or refusal is told by resultCd in
        // the body. The refusal's message is expected in the snack bar word for word.
        const QByteArray accepted = R"({"resultCd":"0000","resultMsg":"정상 처리되었습니다."})";
        const QByteArray refused =
            R"({"resultCd":"1102","resultMsg":"로그인한 매장에서만 처리할 수 있습니다."})";
        const QString refusal = QStringLiteral("로그인한 매장에서만 처리할 수 있습니다.");
        // An accepted registration is the row with nothing told: leaving the destination drops its
        // message.
        QTest::newRow("registration") << "register" << accepted << QString();
        QTest::newRow("grant") << "earn" << accepted << MemberSearchScreenState::kStampEarned;
        QTest::newRow("grant refused") << "earn" << refused << refusal;
        QTest::newRow("stamp cancellation")
            << "stampCancel" << accepted << MemberSearchScreenState::kStampCancelled;
        QTest::newRow("redemption refused") << "couponUse" << refused << refusal;
        QTest::newRow("redemption cancellation")
            << "couponUseCancel" << accepted << MemberSearchScreenState::kCouponUseCancelled;
    }
    void answersForADestinationLeftBehind() {
        QFETCH(QString, action);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);
        // Declared before the container, so it is destroyed after it and the client does not
        // outlast the server it talks to.
        ScriptedServer server;
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer(server.baseUrl());
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        // The window's own snack bar and dialogs, as the root places them.
        QWidget window;
        window.resize(960, 640);
        auto* snackBars = new SnackBarHost(&window);
        WindowDialogHost dialogs(&window, snackBars);
        // Counts each message shown, since currentMessage() alone could not tell one message from
        // two in a row.
        QSignalSpy shown(snackBars, &SnackBarHost::shown);
        // The window owns the shell as its child, so it is allocated with new and not deleted
        // here.
        auto* home = new HomeScreen(screenServices(*container, dialogs), &window);
        home->resize(window.size());
        window.show();

        std::shared_ptr<TaskOutcome<void>> outcome;
        if (action == u"register") {
            home->state()->select(HomeScreenState::memberRegistration);
            auto* registration = qobject_cast<MemberRegistrationScreen*>(home->currentDestination());
            // The number is entered digit by digit through the handler for digit presses, so the
            // state goes through the same steps as with real input.
            for (const QChar digit : QStringLiteral("01012345678")) {
                registration->state()->onDigitPressed(QString(digit));
            }
            // The reply is queued before the call and held back, which keeps the request in flight
            // for as long as the test needs to leave the destination.
            server.enqueue(ScriptedReply::json(200, answer).heldUntilReleased());
            outcome = startTask(registration->state()->onRegister());
        } else {
            home->state()->select(HomeScreenState::memberSearch);
            MemberSearchScreenState* search =
                qobject_cast<MemberSearchScreen*>(home->currentDestination())->state();
            const QByteArray detail = R"({"stampCount":2,"couponCount":0,"stampLists":[],"couponLists":[]})";
            server.enqueue(ScriptedReply::json(200, detail));
            search->onMemberTap({QStringLiteral("01012345678"), QStringLiteral("M1")});
            // Waiting for the detail here lets its request use up the first reply, so the held
            // reply queued next goes to the action itself.
            QTRY_VERIFY(search->memberDetail());
            server.enqueue(ScriptedReply::json(200, answer).heldUntilReleased());
            // What a refetch would get, were one sent.
            server.enqueue(ScriptedReply::json(200, detail));
            StampInfo grant;
            grant.ordNo = QStringLiteral("O1");
            CouponInfo coupon;
            coupon.cpnNo = QStringLiteral("C1");
            // The grant asks for confirmation before it sends anything. The task runs up to that
            // question as soon as it is started, so the overlay can be looked up at once, and the
            // click on its confirm button lets the request go out. The other three actions are
            // started without a question to answer at this level.
            if (action == u"earn") {
                outcome = startTask(search->onStampEarn());
                auto* overlay = window.findChild<ModalOverlay*>();
                QVERIFY(overlay && overlay->isVisible());
                QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                                  Qt::LeftButton);
            } else if (action == u"stampCancel") {
                outcome = startTask(search->onStampCancel(grant));
            } else if (action == u"couponUse") {
                outcome = startTask(search->onCouponUse(coupon));
            } else {
                outcome = startTask(search->onCouponUseCancel(coupon));
            }
        }
        // One held reply means that the action's request has reached the server. Leaving the
        // destination earlier could test an action that was not yet sent.
        QTRY_COMPARE(server.heldReplies(), 1);
        // Counted once the action's request is in, so any later request, such as a refetch of the
        // member's detail, would raise the number.
        const qsizetype requests = server.requests().size();
        QPointer<QWidget> leftBehind = home->currentDestination();

        // The order matters: the destination is left first and the answer released second, so the
        // answer always meets a screen that is no longer current.
        home->state()->select(HomeScreenState::dashboard);
        server.releaseHeld();
        // Events only, without the deferred deletions that QTest's waiting runs: the answer is handled
        // while the destination left behind still exists.
        QDeadlineTimer deadline(5000);
        // Each pass handles events for at most about 10 ms, and the 5 second deadline ends the
        // loop if no answer comes, so the check below fails and the suite does not hang.
        while (!outcome->done && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QVERIFY(outcome->done);
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        // Guards the test's own premise: had the old destination been deleted by now, the case of
        // an answer arriving in between would not have been covered.
        QVERIFY(leftBehind);
        if (told.isEmpty()) {
            QCOMPARE(shown.count(), 0);
            QVERIFY(!snackBars->isShowing());
        } else {
            // Exactly one message is expected, so an outcome reported both by the screen and by
            // the window would fail here.
            QCOMPARE(shown.count(), 1);
            QCOMPARE(snackBars->currentMessage(), told);
        }
        QCOMPARE(home->state()->selectedIndex(), int(HomeScreenState::dashboard));
        QVERIFY(qobject_cast<DashboardScreen*>(home->currentDestination()));
        // This wait does run deferred deletions, so the destination left behind now has to go.
        QTRY_VERIFY(!leftBehind);
        // Compared last, after the wait above has handled more events, so that a refetch sent late
        // is caught as well. For the registration row it shows that no search was started.
        QCOMPARE(server.requests().size(), requests);
    }

    // A screen reader can move the rail while a question is open (the backdrop only stops the mouse):
    // the question goes with the destination that asked it, answered "no".
    void leavingADestinationAnswersItsQuestionNo() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        QWidget window;
        window.resize(960, 640);
        auto* snackBars = new SnackBarHost(&window);
        WindowDialogHost dialogs(&window, snackBars);
        auto* home = new HomeScreen(screenServices(*container, dialogs), &window);
        home->resize(window.size());
        window.show();
        home->state()->select(HomeScreenState::memberSearch);

        // The question is raised through the window's dialog host while the search destination is
        // current, without any screen asking it. The shell must therefore close what is open in
        // the host when its destination changes.
        auto answer = startTask(dialogs.confirm(QStringLiteral("쿠폰 사용"), QStringLiteral("사용할까요?")));
        QPointer<ModalOverlay> overlay = window.findChild<ModalOverlay*>();
        QVERIFY(overlay && overlay->isVisible());
        // Makes sure that the answer found later comes from leaving the destination and was not
        // there from the start.
        QVERIFY(!answer->done);
        QAccessibleActionInterface* actions =
            actionsOf(home->findChild<QAbstractButton*>(QStringLiteral("navDestination0")));
        actions->doAction(actions->actionNames().value(0));

        QVERIFY(qobject_cast<DashboardScreen*>(home->currentDestination()));
        QTRY_VERIFY(answer->done);
        // Compares with an optional that holds false: a task that ended with an exception leaves
        // the value empty and would not match.
        QCOMPARE(answer->value, std::optional<bool>(false));
        // By now the overlay may be hidden and waiting for deletion, or already deleted; both are
        // fine, so the pointer is tested before it is used.
        QVERIFY(!overlay || !overlay->isVisible());
        QTRY_VERIFY(overlay.isNull());
    }

    // After a registration the search destination gets the number's last four digits, once.
    void registrationHandsOverTheDigitsOnce() {
        AppFixture fixture;
        auto container = fixture.makeContainer();
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        home.state()->select(HomeScreenState::memberRegistration);

        // This call also moves the shell to the search destination, so no select() follows. Of
        // "01012345678" the new screen gets "5678".
        home.state()->onRegistered(QStringLiteral("01012345678"));
        auto* search = qobject_cast<MemberSearchScreen*>(home.currentDestination());
        QVERIFY(search);
        QCOMPARE(search->initialDigits(), std::optional<QString>("5678"));
        QCOMPARE(home.state()->selectedIndex(), int(HomeScreenState::memberSearch));
        // The state must drop the digits once the screen has them. It is polled because this may
        // take a turn of the event loop, and the second visit below relies on it.
        QTRY_VERIFY(!home.state()->searchInitialDigits().has_value());

        // Going by way of the dashboard forces a new search screen; selecting the current
        // destination again would change nothing and prove nothing about the digits.
        home.state()->select(HomeScreenState::dashboard);
        home.state()->select(HomeScreenState::memberSearch);
        search = qobject_cast<MemberSearchScreen*>(home.currentDestination());
        QVERIFY(search);
        QVERIFY(!search->initialDigits().has_value());
    }

    // The registration's "등록" holds the focus when the shell turns to the search: the focus goes to
    // the search, never on to "로그아웃", where a press of Space would sign the worker out.
    void handOverKeepsTheFocusOffTheLogOut() {
        AppFixture fixture;
        fixture.storeSession(AppFixture::validToken());
        auto container = fixture.makeContainer();
        QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated);
        ScriptedDialogHost dialogs;
        HomeScreen home(screenServices(*container, dialogs));
        home.show();
        home.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&home));
        home.state()->select(HomeScreenState::memberRegistration);
        auto* registerButton = home.findChild<QPushButton*>(QStringLiteral("registerButton"));
        // Enabled as it is once a valid number is typed.
        registerButton->setEnabled(true);
        registerButton->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), registerButton);

        home.state()->onRegistered(QStringLiteral("01012345678"));
        auto* search = qobject_cast<MemberSearchScreen*>(home.currentDestination());
        QVERIFY(search);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(search->isAncestorOf(focus), qPrintable(focus->objectName()));
        QCOMPARE(focus->objectName(), QStringLiteral("searchButton"));
    }
};

// Expands to main(). The moc include after it is needed because the class with Q_OBJECT is defined
// in this source file and not in a header.
STAMPDESK_APP_TEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
