#include "app/core/api/member_service.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/task_outcome.h"
#include "app/ui/app_routes.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "support/app_fixture.h"
#include "support/scripted_server.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const MemberInfo memberA{QStringLiteral("01012341234"), QStringLiteral("M1")};
const QString stampSavePath = QStringLiteral("/api/Stamp/StampSave");
const QString detailPath = QStringLiteral("/api/Member/MemberDetailInfo");
const QByteArray accepted = R"({"resultCd":"0000","resultMsg":"정상 처리되었습니다."})";

// Member A with `stampCount` stamps, one active grant (O1), and its coupon CP1 usable ("IF") or
// redeemed ("UF").
QByteArray detailOfA(int stampCount, const char* cp1Status) {
    return QStringLiteral(R"({"stampCount": %1, "couponCount": 1,
        "stampLists": [{"stP_CONF_NO": "ST1", "orD_NO": "O1", "reQ_STP": 2, "cncL_YN": "N"}],
        "couponLists": [{"cpN_NO": "CP1", "cpN_NM": "라떼 쿠폰", "cpN_STAT": "%2", "conF_NO": "CF1",
                         "avaL_TERM_END_DT": "2026-12-31"}]})")
        .arg(stampCount)
        .arg(QString::fromLatin1(cp1Status))
        .toUtf8();
}

// The home shell in the program's window, with the window's own dialogs and snack bar, signed in
// against a scripted server.
struct DeskFixture {
    ScriptedServer server;
    AppFixture app;
    std::unique_ptr<ProviderContainer> container;
    QWidget window;
    SnackBarHost* snackBars = new SnackBarHost(&window);
    WindowDialogHost dialogs{&window, snackBars};
    HomeScreen* home = nullptr;

    DeskFixture() {
        app.storeSession(AppFixture::validToken());
        container = app.makeContainer(server.baseUrl());
        [&] { QTRY_COMPARE(container->authProvider()->state().status, AuthStatus::authenticated); }();
        window.resize(960, 640);
        home = new HomeScreen(screenServices(*container, dialogs), &window);
        home->resize(window.size());
        window.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
        home->state()->select(HomeScreenState::memberSearch);
    }

    MemberSearchScreenState* search() const {
        auto* screen = qobject_cast<MemberSearchScreen*>(home->currentDestination());
        return screen ? screen->state() : nullptr;
    }
    template <typename T = QWidget> T* find(const char* name) const {
        return home->currentDestination()->findChild<T*>(QString::fromLatin1(name));
    }
    MemberDetailPanel* detail() const { return find<MemberDetailPanel>("memberDetailPanel"); }
    QString stampCount() const { return find("stampCountCard")->accessibleName(); }
    QString couponStatus() const {
        return find<QTableView>("couponTable")->model()->index(0, 3).data().toString();
    }
    qsizetype requestsTo(const QString& path) const {
        return std::ranges::count_if(server.requests(),
                                     [&](const RecordedRequest& request) { return request.path() == path; });
    }

    // Opens member A on the search destination with `answer` as its detail, and waits for the tabs.
    void openA(const QByteArray& answer) {
        server.enqueue(ScriptedReply::json(200, answer));
        search()->onMemberTap(memberA);
        [&] { QTRY_COMPARE(detail()->body(), MemberDetailPanel::Body::tabs); }();
    }
    // Grants through the real button and the real dialog, answering it with "확인".
    void grant() {
        QTest::mouseClick(find("stampEarnButton"), Qt::LeftButton);
        auto* overlay = window.findChild<ModalOverlay*>();
        [&] { QVERIFY(overlay && overlay->isVisible()); }();
        QTest::mouseClick(overlay->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                          Qt::LeftButton);
    }
    // Leaves the search for the dashboard, waits until the screen left is gone, and comes back.
    void leaveAndComeBack() {
        QPointer<QWidget> left = home->currentDestination();
        home->state()->select(HomeScreenState::dashboard);
        [&] { QTRY_VERIFY(left.isNull()); }();
        home->state()->select(HomeScreenState::memberSearch);
    }
    // Released answers are already on their sockets; one more call, made and answered after them,
    // comes back only once the client has handled them.
    void passTheHeldAnswers() {
        server.enqueue(ScriptedReply::json(200, "{}"));
        QCoro::waitFor(container->memberServiceProvider()->searchMember(QStringLiteral("0000"),
                                                                        AppFixture::validToken()));
    }
};

} // namespace

class TestDeskIntegrity : public QObject {
    Q_OBJECT

private slots:
    // A grant whose answer never came after the whole request went out may have been booked: the worker
    // is told the failure, and the member is read again, so the header never shows the doubted count.
    // A grant the server refused with an answer changed nothing and fetches nothing.
    void grantWithoutAnAnswerReadsTheMemberAgain_data() {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("readAgain");

        QTest::newRow("connection closed after the request")
            << ScriptedReply::close() << QStringLiteral("서버 통신 중 오류가 발생했습니다.") << true;
        QTest::newRow("stalled past the receive limit")
            << ScriptedReply::stall() << QStringLiteral("서버 응답 시간이 초과되었습니다.") << true;
        QTest::newRow("accepted, but not an envelope")
            << ScriptedReply::text(200, "OK") << QStringLiteral("스탬프 적립 중 오류가 발생했습니다.")
            << true;
        QTest::newRow("refused with a status")
            << ScriptedReply::json(500, "{}") << QStringLiteral("서버 오류가 발생했습니다. (500)") << false;
        QTest::newRow("refused with a result code")
            << ScriptedReply::json(200, R"({"resultCd":"1102","resultMsg":"적립할 수 없는 회원입니다."})")
            << QStringLiteral("적립할 수 없는 회원입니다.") << false;
    }
    void grantWithoutAnAnswerReadsTheMemberAgain() {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, told);
        QFETCH(bool, readAgain);
        DeskFixture f;
        f.openA(detailOfA(3, "IF"));
        QCOMPARE(f.stampCount(), QStringLiteral("사용가능 스탬프 3"));
        QSignalSpy shown(f.snackBars, &SnackBarHost::shown);

        f.server.enqueue(reply);
        if (readAgain) {
            // What the server holds by now, when asked: the grant was booked.
            f.server.enqueue(ScriptedReply::json(200, detailOfA(4, "IF")));
        }
        f.grant();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 5000);
        QCOMPARE(shown.at(0).at(0).toString(), told);
        QCOMPARE(f.requestsTo(stampSavePath), 1);
        if (readAgain) {
            QTRY_COMPARE(f.stampCount(), QStringLiteral("사용가능 스탬프 4"));
            QCOMPARE(f.requestsTo(detailPath), 2);
        } else {
            f.passTheHeldAnswers();
            QCOMPARE(f.requestsTo(detailPath), 1);
            QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
            QCOMPARE(f.stampCount(), QStringLiteral("사용가능 스탬프 3"));
        }
        QVERIFY(f.find<QAbstractButton>("stampEarnButton")->isEnabled());
    }

    // A row action still in flight when the worker leaves the search holds the member's tabs back on
    // the next search screen too: reopened, the member shows the loading view, even when the server
    // answers the detail from before the action, until the action has ended and a detail read after its
    // end has come. The action's outcome is still told; nothing is sent twice.
    void rowActionHeldAcrossDestinations_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("path");
        QTest::newRow("redemption") << "couponUse" << MemberSearchScreenState::kCouponUsed
                                    << QStringLiteral("/api/Coupon/CouponUse");
        QTest::newRow("redemption's cancellation")
            << "couponUseCancel" << MemberSearchScreenState::kCouponUseCancelled
            << QStringLiteral("/api/Coupon/CouponUseCancel");
        QTest::newRow("stamp cancellation") << "stampCancel" << MemberSearchScreenState::kStampCancelled
                                            << QStringLiteral("/api/Stamp/StampSaveCancel");
    }
    void rowActionHeldAcrossDestinations() {
        QFETCH(QString, action);
        QFETCH(QString, told);
        QFETCH(QString, path);
        DeskFixture f;
        const char* before = action == u"couponUseCancel" ? "UF" : "IF";
        const char* after = action == u"couponUse" ? "UF" : "IF";
        f.openA(detailOfA(3, before));
        QSignalSpy shown(f.snackBars, &SnackBarHost::shown);

        f.server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
        CouponInfo coupon;
        coupon.cpnNo = QStringLiteral("CP1");
        coupon.confNo = QStringLiteral("CF1");
        StampInfo stamp;
        stamp.ordNo = QStringLiteral("O1");
        const auto outcome = startTask(action == u"couponUse"         ? f.search()->onCouponUse(coupon)
                                       : action == u"couponUseCancel" ? f.search()->onCouponUseCancel(coupon)
                                                                      : f.search()->onStampCancel(stamp));
        QTRY_COMPARE(f.server.heldReplies(), 1);

        f.leaveAndComeBack();
        // A slow server answers the reopened member as it was before the action.
        f.server.enqueue(ScriptedReply::json(200, detailOfA(3, before)));
        f.search()->onMemberTap(memberA);
        QTRY_COMPARE(f.requestsTo(detailPath), 2);
        f.passTheHeldAnswers();
        QCOMPARE(f.detail()->body(), MemberDetailPanel::Body::loading);

        f.server.enqueue(ScriptedReply::json(200, detailOfA(3, after)));
        f.server.releaseHeld();
        QTRY_VERIFY(outcome->done);
        QVERIFY2(!outcome->error, qPrintable(outcome->errorText()));
        QTRY_COMPARE(f.detail()->body(), MemberDetailPanel::Body::tabs);
        QCOMPARE(f.requestsTo(detailPath), 3);
        QCOMPARE(f.couponStatus(), QString::fromUtf8(after == QByteArray("UF") ? "사용완료" : "사용가능"));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), told);
        QCOMPARE(f.requestsTo(path), 1);
    }

    // A grant still in flight when the worker leaves the search keeps the reopened member's earn button
    // busy ("적립 중...") until it ends; then the counts are read again.
    void grantHeldAcrossDestinations() {
        DeskFixture f;
        f.openA(detailOfA(3, "IF"));
        f.server.enqueue(ScriptedReply::json(200, accepted).heldUntilReleased());
        f.grant();
        QTRY_COMPARE(f.server.heldReplies(), 1);

        f.leaveAndComeBack();
        f.openA(detailOfA(3, "IF"));
        auto* earn = f.find<QAbstractButton>("stampEarnButton");
        QVERIFY(!earn->isEnabled());
        QCOMPARE(earn->text(), QStringLiteral("적립 중..."));

        f.server.enqueue(ScriptedReply::json(200, detailOfA(4, "IF")));
        f.server.releaseHeld();
        QTRY_COMPARE(f.stampCount(), QStringLiteral("사용가능 스탬프 4"));
        QVERIFY(f.find<QAbstractButton>("stampEarnButton")->isEnabled());
        QCOMPARE(f.requestsTo(stampSavePath), 1);
    }

    // A 401 on a row action ends the session once: the refetch that follows would carry the refused
    // token while the slow keychain is still being cleared, so it is never sent, and no second sign-out
    // runs.
    void oneRefusedTokenEndsTheSessionOnce() {
        DeskFixture f;
        f.openA(detailOfA(3, "IF"));
        f.app.store->setDelay(MemoryStore::Operation::Remove, 300ms);
        QList<AuthState> states;
        connect(f.container->authProvider(), &AuthNotifier::stateChanged, this,
                [&states](const AuthState& state) { states.append(state); });

        f.server.enqueue(ScriptedReply::json(401, "{}"));
        // What the server would say to anything else sent with the refused token.
        f.server.enqueue(ScriptedReply::json(401, "{}"));
        StampInfo stamp;
        stamp.ordNo = QStringLiteral("O1");
        const auto outcome = startTask(f.search()->onStampCancel(stamp));
        QTRY_VERIFY(outcome->done);
        QTRY_COMPARE(f.container->authProvider()->state().status, AuthStatus::unauthenticated);
        QVERIFY(f.container->authProvider()->state().sessionExpired);

        QTest::qWait(100);
        QCOMPARE(f.server.requests().size(), 2); // the detail, then the cancellation
        QCOMPARE(f.requestsTo(detailPath), 1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(f.app.store->operations().count(QStringLiteral("remove jwt_token")), 1);
    }
};

STAMPDESK_APP_TEST_MAIN(TestDeskIntegrity)
#include "test_desk_integrity.moc"
