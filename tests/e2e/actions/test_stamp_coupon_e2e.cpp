#include "app/core/rules/clock.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "support/backoffice_process.h"
#include "support/desk_fixture.h"
#include "support/desk_steps.h"
#include "support/test_main.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/number_wheel.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

namespace {

// The program signed in as the demo account on the search destination, against the back office.
struct Desk : DeskFixture {
    MemberSearchScreen* screen = nullptr;

    // Order numbers follow the running clock.
    explicit Desk(const QUrl& backoffice)
        : DeskFixture(backoffice, QSize(960, 640), std::make_shared<SystemClock>()) {
        if (HomeScreen* home = DeskSteps::signInAsDemo(*app)) {
            screen = DeskSteps::openMemberSearch(*home);
        }
    }

    template <typename T = QWidget> T* find(const QString& name) const { return app->findChild<T*>(name); }
    QString count(const char* card) const { return find(QString::fromLatin1(card))->accessibleName(); }
    QAbstractItemModel* table(const char* name) const {
        return find<QTableView>(QString::fromLatin1(name))->model();
    }
    int tab() const { return find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"))->currentIndex(); }
    QString snackBar() const { return app->snackBars()->currentMessage(); }
    // The question on screen; one answered is hidden at once and deleted later.
    ModalOverlay* overlay() const {
        for (auto* overlay : app->findChildren<ModalOverlay*>()) {
            if (!overlay->isFinished()) {
                return overlay;
            }
        }
        return nullptr;
    }
    bool questionOpen() const { return overlay() != nullptr; }

    // The first row whose `column` reads `text`, or -1.
    int rowWith(const char* tableName, int column, const QString& text) const {
        QAbstractItemModel* model = table(tableName);
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, column).data().toString() == text) {
                return row;
            }
        }
        return -1;
    }
    void clickRow(const char* tableName, int row) const {
        auto* view = find<QTableView>(QString::fromLatin1(tableName));
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    void showTab(int index) const {
        auto* bar = find<QTabBar>(QStringLiteral("qt_tabwidget_tabbar"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Answers the open question with "확인" and waits until the outcome is reported and the member is
    // shown again.
    bool confirmAndWait(const QString& reported) const {
        QTest::mouseClick(overlay()->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                          Qt::LeftButton);
        auto* detail = find<MemberDetailPanel>(QStringLiteral("memberDetailPanel"));
        auto* earn = find<QAbstractButton>(QStringLiteral("stampEarnButton"));
        return DeskSteps::waitUntil([&] {
            return !questionOpen() && snackBar() == reported &&
                   detail->body() == MemberDetailPanel::Body::tabs && earn->isEnabled();
        });
    }
};

} // namespace

// The four stamp and coupon actions against the real development back office, through the window's
// own dialogs, answered by clicks: each is reported in the snack bar and shows in the tables and
// counts fetched afterwards.
class TestStampCouponE2e : public QObject {
    Q_OBJECT

    BackofficeProcess m_backoffice;

private slots:
    void initTestCase() { QVERIFY2(m_backoffice.start(), qPrintable(m_backoffice.errorString())); }

    // 010-2468-1234 has 3 stamps: three more on the wheel make 6; cancelling that grant gives 3 back.
    void grantAndCancelTheGrant() {
        Desk desk(m_backoffice.baseUrl());
        QVERIFY(desk.screen);
        QVERIFY(DeskSteps::searchFor(*desk.screen, QStringLiteral("1234")));
        QVERIFY(DeskSteps::openMember(*desk.screen, QStringLiteral("01024681234")));
        QCOMPARE(desk.count("stampCountCard"), QStringLiteral("사용가능 스탬프 3"));
        QCOMPARE(desk.tab(), 1);

        QTest::mouseClick(desk.find(QStringLiteral("stampEarnButton")), Qt::LeftButton);
        QVERIFY(desk.overlay());
        QCOMPARE(desk.overlay()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("스탬프 적립"));
        // Two items up by mouse: 3 at the centre once it settles.
        auto* wheel = desk.overlay()->findChild<NumberWheel*>(QStringLiteral("stampCountWheel"));
        const QPoint centre = wheel->rect().center();
        QTest::mousePress(wheel, Qt::LeftButton, {}, centre);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(wheel, centre - QPoint(0, 10 * step));
        }
        QTest::mouseRelease(wheel, Qt::LeftButton, {}, centre - QPoint(0, 80));
        QTRY_VERIFY(!wheel->isMoving());
        QCOMPARE(wheel->value(), 3);
        QVERIFY(desk.confirmAndWait(QStringLiteral("스탬프가 적립되었습니다.")));
        QCOMPARE(desk.count("stampCountCard"), QStringLiteral("사용가능 스탬프 6"));
        QCOMPARE(desk.tab(), 1); // a grant keeps the tab
        QAbstractItemModel* stamps = desk.table("stampTable");
        QCOMPARE(stamps->index(0, 2).data().toString(), QStringLiteral("3")); // newest first
        QCOMPARE(stamps->index(0, 3).data().toString(), QStringLiteral("N"));
        const QString granted = stamps->index(0, 0).data().toString();

        desk.showTab(0);
        desk.clickRow("stampTable", 0);
        QVERIFY(desk.overlay());
        QCOMPARE(desk.overlay()->findChild<QLabel*>(QStringLiteral("modalMessage"))->text(),
                 granted + QStringLiteral(" 스탬프를 취소하시겠습니까?"));
        QVERIFY(desk.confirmAndWait(QStringLiteral("스탬프가 취소되었습니다.")));
        QCOMPARE(desk.count("stampCountCard"), QStringLiteral("사용가능 스탬프 3"));
        QCOMPARE(desk.tab(), 0);
        stamps = desk.table("stampTable");
        const int row = desk.rowWith("stampTable", 0, granted);
        QVERIFY(row >= 0);
        QCOMPARE(stamps->index(row, 3).data().toString(), QStringLiteral("Y"));
    }

    // 010-1212-5678 has two usable coupons: one is redeemed ("사용완료") and the redemption cancelled
    // ("사용가능" again); the usable count follows.
    void redeemAndCancelTheRedemption() {
        Desk desk(m_backoffice.baseUrl());
        QVERIFY(desk.screen);
        QVERIFY(DeskSteps::searchFor(*desk.screen, QStringLiteral("5678")));
        QVERIFY(DeskSteps::openMember(*desk.screen, QStringLiteral("01012125678")));
        QCOMPARE(desk.count("couponCountCard"), QStringLiteral("사용가능 쿠폰 2"));
        const int usable = desk.rowWith("couponTable", 3, QStringLiteral("사용가능"));
        QVERIFY(usable >= 0);
        const QString coupon = desk.table("couponTable")->index(usable, 0).data().toString();

        desk.clickRow("couponTable", usable);
        QVERIFY(desk.overlay());
        QCOMPARE(desk.overlay()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("쿠폰 사용"));
        QVERIFY(desk.confirmAndWait(QStringLiteral("쿠폰이 사용되었습니다.")));
        QCOMPARE(desk.count("couponCountCard"), QStringLiteral("사용가능 쿠폰 1"));
        QCOMPARE(desk.tab(), 1);
        int row = desk.rowWith("couponTable", 0, coupon);
        QVERIFY(row >= 0);
        QCOMPARE(desk.table("couponTable")->index(row, 3).data().toString(), QStringLiteral("사용완료"));

        desk.clickRow("couponTable", row);
        QVERIFY(desk.overlay());
        QCOMPARE(desk.overlay()->findChild<QLabel*>(QStringLiteral("modalTitle"))->text(),
                 QStringLiteral("쿠폰 사용 취소"));
        QVERIFY(desk.confirmAndWait(QStringLiteral("쿠폰 사용이 취소되었습니다.")));
        QCOMPARE(desk.count("couponCountCard"), QStringLiteral("사용가능 쿠폰 2"));
        QCOMPARE(desk.tab(), 1);
        row = desk.rowWith("couponTable", 0, coupon);
        QVERIFY(row >= 0);
        QCOMPARE(desk.table("couponTable")->index(row, 3).data().toString(), QStringLiteral("사용가능"));
    }
};

STAMPDESK_APP_TEST_MAIN(TestStampCouponE2e)
#include "test_stamp_coupon_e2e.moc"
