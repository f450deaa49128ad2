#include "app/ui/components/count_card.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/stamp_earn_button.h"
#include "support/fake_clock.h"
#include "support/scripted_dialog_host.h"
#include "support/test_main.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/shrinkable_icon_button.h"

#include <QAccessible>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

using Body = MemberDetailPanel::Body;

namespace {

const MemberInfo member{QStringLiteral("010-1234-1234"), QStringLiteral("7")};

// The counts are set apart from the lists: detail(7, 0) still carries one coupon row, which shows
// that the header cards follow the counts and not the list sizes. The one coupon is usable, so its
// row can be pressed.
MemberDetail detail(int stamps, int coupons) {
    MemberDetail d;
    d.stampCount = stamps;
    d.couponCount = coupons;
    StampInfo stamp;
    stamp.stpConfNo = QStringLiteral("ST1");
    stamp.cnclYn = QStringLiteral("N");
    d.stampLists = {stamp};
    CouponInfo coupon;
    coupon.cpnNo = QStringLiteral("CP1");
    coupon.cpnStat = QStringLiteral("IF");
    coupon.cpnNm = QStringLiteral("아메리카노 무료 쿠폰");
    d.couponLists = {coupon};
    return d;
}

// The defaults describe a settled panel: not loading, not earning, no error, coupon tab asked for.
// The designated initializers have to keep the order in which Inputs declares its fields.
MemberDetailPanel::Inputs inputs(std::optional<MemberDetail> d, bool isLoading = false,
                                 bool isEarning = false, std::optional<QString> error = std::nullopt,
                                 int tab = 1) {
    return {.member = member,
            .detail = std::move(d),
            .isLoading = isLoading,
            .isEarning = isEarning,
            .errorMessage = std::move(error),
            .initialTabIndex = tab};
}

// The hosts and the call list are declared before the panel because members are built in
// declaration order and destroyed in reverse, so they outlive it. The callbacks capture this, so a
// fixture must stay where it was built.
struct PanelFixture {
    ScriptedDialogHost dialogs;
    FakeClock clock;
    QStringList calls;
    MemberDetailPanel panel{
        dialogs, clock,
        MemberDetailPanel::Callbacks{
            .onBack = [this] { calls << "back"; },
            .onStampEarn = [this] { calls << "earn"; },
            .onRefresh = [this] { calls << "refresh"; },
            .onCouponUse = [this](const CouponInfo& c) { calls << "use " + c.cpnNo; },
            .onCouponUseCancel = [this](const CouponInfo& c) { calls << "cancel use " + c.cpnNo; },
            .onStampCancel = [this](const StampInfo& s) { calls << "cancel " + s.stpConfNo; },
        }};

    // The panel is really shown because isVisible() is false for any child of a window that is
    // not; the visibility checks depend on it.
    PanelFixture() {
        panel.resize(960, 600);
        panel.show();
    }
    // findChild gives null when either the name or the type does not match, and the callers use
    // the result without a test for null.
    template <typename T> T* find(const char* name) const {
        return panel.findChild<T*>(QString::fromLatin1(name));
    }
    QWidget* body() const { return find<QStackedWidget>("detailBody")->currentWidget(); }
    bool actionsShown() const { return find<QWidget>("detailActions")->isVisible(); }
    // Reads the name a screen reader gets, so the label and the number are checked as one string.
    QString cardName(const char* name) const {
        return QAccessible::queryAccessibleInterface(find<CountCard>(name))->text(QAccessible::Name);
    }
};

} // namespace

class TestMemberDetailPanel : public QObject {
    Q_OBJECT

private slots:
    void headerAndBodyStates_data() {
        QTest::addColumn<bool>("hasDetail");
        QTest::addColumn<bool>("isLoading");
        QTest::addColumn<QString>("error"); // "-" for none
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");

        // This row passes an error together with isLoading, and the loading body has to win.
        QTest::newRow("loading beats an error")
            << false << true << "실패" << int(Body::loading) << "detailLoading"
            << "회원 정보를 불러오는 중...";
        QTest::newRow("failed fetch")
            << false << false << "회원 상세 조회 중 오류가 발생했습니다." << int(Body::error) << "detailError"
            << "회원 상세 조회 중 오류가 발생했습니다.";
        QTest::newRow("nothing") << false << false << "-" << int(Body::none) << "detailNone"
                                 << "";
        QTest::newRow("shown") << true << false << "-" << int(Body::tabs) << "memberDetailTabs"
                               << "";
    }
    void headerAndBodyStates() {
        QFETCH(bool, hasDetail);
        QFETCH(bool, isLoading);
        QFETCH(QString, error);
        QFETCH(int, body);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        PanelFixture f;
        // A QString column cannot hold "no value", so "-" is turned into nullopt here; any other
        // text, even an empty one, would count as an error.
        f.panel.setInputs(inputs(hasDetail ? std::optional(detail(7, 2)) : std::nullopt, isLoading, false,
                                 error == "-" ? std::nullopt : std::optional(error)));

        QCOMPARE(int(f.panel.body()), body);
        QCOMPARE(f.body()->objectName(), shown);
        QVERIFY(f.body()->isVisible());
        // Only the loading and error rows expect a text, so the notice label is not looked up for
        // the other bodies.
        if (!text.isEmpty()) {
            QCOMPARE(f.body()->findChild<QLabel*>("noticeText")->text(), text);
        }
        // The back button and the number always; refresh, counts and grant only with a detail.
        QVERIFY(f.find<ShrinkableIconButton>("backButton")->isVisible());
        QCOMPARE(f.find<QLabel>("memberCell")->text(), QStringLiteral("010-1234-1234"));
        QCOMPARE(f.actionsShown(), hasDetail);
        // Back has to work in each state, loading included. Comparing the whole list also shows
        // that setInputs called nothing by itself.
        QTest::mouseClick(f.find<ShrinkableIconButton>("backButton"), Qt::LeftButton);
        QCOMPARE(f.calls, QStringList({"back"}));
    }

    void headerActions() {
        PanelFixture f;
        f.panel.setInputs(inputs(detail(7, 0)));
        QCOMPARE(f.cardName("stampCountCard"), QStringLiteral("사용가능 스탬프 7"));
        QCOMPARE(f.cardName("couponCountCard"), QStringLiteral("사용가능 쿠폰 0"));
        auto* refresh = f.find<ShrinkableIconButton>("refreshButton");
        QCOMPARE(QAccessible::queryAccessibleInterface(refresh)->text(QAccessible::Name),
                 QStringLiteral("새로고침"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("새로고침"));
        auto* earn = f.find<StampEarnButton>("stampEarnButton");
        QCOMPARE(earn->text(), QStringLiteral("스탬프 적립"));
        QVERIFY(earn->isEnabled());

        QTest::mouseClick(refresh, Qt::LeftButton);
        QTest::mouseClick(earn, Qt::LeftButton);
        QCOMPARE(f.calls, QStringList({"refresh", "earn"}));
    }

    // While a grant runs, only the grant button is held; the rest stays usable.
    void earningHoldsOnlyTheGrantButton() {
        PanelFixture f;
        f.panel.setInputs(inputs(detail(3, 1), false, true));
        auto* earn = f.find<StampEarnButton>("stampEarnButton");
        QCOMPARE(earn->text(), QStringLiteral("적립 중..."));
        QVERIFY(!earn->isEnabled());
        QVERIFY(earn->findChild<QWidget*>()->isVisible()); // the progress ring
        // The button is disabled, so this click must leave no "earn" in the list compared below.
        QTest::mouseClick(earn, Qt::LeftButton);
        QTest::mouseClick(f.find<ShrinkableIconButton>("refreshButton"), Qt::LeftButton);
        QTest::mouseClick(f.find<ShrinkableIconButton>("backButton"), Qt::LeftButton);
        QCOMPARE(f.calls, QStringList({"refresh", "back"}));

        // The answer is queued before the click, since the click is what asks the question.
        f.dialogs.answerNextConfirm(true);
        auto* table = f.panel.findChild<QTableView*>("couponTable");
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(0, 0)).center());
        QCOMPARE(f.calls.last(), QStringLiteral("use CP1"));

        // The earn pointer from before is used again, so new inputs must update the same button
        // and not replace it.
        f.panel.setInputs(inputs(detail(4, 1), false, false));
        QCOMPARE(earn->text(), QStringLiteral("스탬프 적립"));
        QVERIFY(earn->isEnabled());
        QCOMPARE(f.cardName("stampCountCard"), QStringLiteral("사용가능 스탬프 4"));
    }

    // The tabs open on the tab asked each time they appear; a change while they stay shown keeps
    // the tab the user chose.
    void tabsOpenOnTheTabAskedWhenTheyAppear() {
        PanelFixture f;
        const MemberDetail first = detail(1, 1);
        // Starting from the loading body makes the next call the first time the tabs appear.
        f.panel.setInputs(inputs(std::nullopt, true));
        f.panel.setInputs(inputs(first, false, false, std::nullopt, 1));
        MemberDetailTabs* tabs = f.panel.tabs();
        QCOMPARE(tabs->currentIndex(), 1);

        tabs->findChild<QTabBar*>()->setCurrentIndex(0);
        // Only isEarning changes here. The tabs stay shown, so the asked tab 1 is ignored and the
        // chosen tab 0 remains.
        f.panel.setInputs(inputs(first, false, true, std::nullopt, 1));
        QCOMPARE(tabs->currentIndex(), 0);

        // Loading without a detail takes the tabs off screen; the next call brings them back,
        // which counts as appearing, so tab 1 applies again.
        f.panel.setInputs(inputs(std::nullopt, true, false, std::nullopt, 1));
        f.panel.setInputs(inputs(detail(1, 1), false, false, std::nullopt, 1));
        QCOMPARE(tabs->currentIndex(), 1);
    }

    // Once a fetch replaces the tabs by its loading body (or a failure), the rows shown before are
    // let go: nothing holds the last member's records beside the next answer.
    void leavingTheTabsLetsTheRowsGo_data() {
        QTest::addColumn<bool>("failed");
        QTest::newRow("fetch") << false;
        QTest::newRow("failed fetch") << true;
    }
    void leavingTheTabsLetsTheRowsGo() {
        QFETCH(bool, failed);
        PanelFixture f;
        const MemberDetail shown = detail(1, 1);
        f.panel.setInputs(inputs(shown, false, false, std::nullopt, 1));
        auto* stamps = f.find<QTableView>("stampTable");
        auto* coupons = f.find<QTableView>("couponTable");
        QCOMPARE(stamps->model()->rowCount(), 1);
        QCOMPARE(coupons->model()->rowCount(), 1);
        f.panel.setInputs(
            inputs(std::nullopt, !failed, false,
                   failed ? std::optional(QStringLiteral("서버 오류가 발생했습니다. (500)")) : std::nullopt));
        QCOMPARE(stamps->model()->rowCount(), 0);
        QCOMPARE(coupons->model()->rowCount(), 0);
        QVERIFY(shown.stampLists.isDetached() && shown.couponLists.isDetached());
    }

    // A long number or a narrow panel shrinks the right-hand group; back and the number keep their size.
    void narrowHeaderShrinksTheGroupOnly() {
        PanelFixture f;
        f.panel.setInputs(inputs(detail(12345, 678)));
        auto* fit = f.find<ShrinkToFit>("detailActions");
        QCOMPARE(fit->scale(), 1.0);
        const QSize back = f.find<ShrinkableIconButton>("backButton")->size();

        // The inputs are written out because inputs() puts in the shared member, and this case
        // needs a longer number.
        f.panel.setInputs({.member = {QStringLiteral("010-1234-1234-0000-1111-2222"), {}},
                           .detail = detail(12345, 678),
                           .isLoading = false,
                           .isEarning = false,
                           .errorMessage = std::nullopt,
                           .initialTabIndex = 1});
        f.panel.resize(560, 600);
        // The new size is applied through the layout, so the scale is polled until it drops below
        // 1.
        QTRY_VERIFY(fit->scale() < 1.0);
        auto* cell = f.find<QLabel>("memberCell");
        QCOMPARE(cell->width(), cell->sizeHint().width());
        QCOMPARE(f.find<ShrinkableIconButton>("backButton")->size(), back);
        // Everything in the group shrank by the same factor.
        auto* earn = f.find<StampEarnButton>("stampEarnButton");
        // 40 is the button's height at scale 1.0; the same helper scales it, so rounding cannot
        // make the two sides differ.
        QCOMPARE(earn->height(), scaledLength(40, fit->scale()));
        QVERIFY(fit->content()->geometry().right() <= fit->width());
    }
};

STAMPDESK_TEST_MAIN(TestMemberDetailPanel)
#include "test_member_detail_panel.moc"
