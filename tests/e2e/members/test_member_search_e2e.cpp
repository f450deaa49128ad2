#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/search_results_panel.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "support/backoffice_process.h"
#include "support/desk_fixture.h"
#include "support/desk_steps.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

// A person's path at the counter against the real development back office: sign in, turn to the
// search, type a demo ending on the keypad, search, open a member and read its counts and rows.
class TestMemberSearchE2e : public QObject {
    Q_OBJECT

    BackofficeProcess m_backoffice;

    // Compares the display text of column 0 with the bare digits of a phone number; -1 means that
    // no row has it.
    static int rowOf(QListView* list, const QString& cell) {
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (list->model()->index(row, 0).data().toString() == cell) {
                return row;
            }
        }
        return -1;
    }

private slots:
    // If the back office does not start, Qt Test skips the test functions and reports the
    // process's own error text.
    void initTestCase() { QVERIFY2(m_backoffice.start(), qPrintable(m_backoffice.errorString())); }

    void searchAndOpenDemoMembers() {
        DeskFixture desk(m_backoffice.baseUrl());
        HomeScreen* home = DeskSteps::signInAsDemo(*desk.app);
        QVERIFY(home);
        MemberSearchScreen* screen = DeskSteps::openMemberSearch(*home);
        QVERIFY(screen);

        QVERIFY(DeskSteps::searchFor(*screen, QStringLiteral("1234")));
        auto* list = screen->findChild<QListView*>(QStringLiteral("searchResultsList"));
        QCOMPARE(list->model()->rowCount(), 6);
        QVERIFY(rowOf(list, QStringLiteral("01098761234")) >= 0);

        // Every row state: 7 usable stamps, cancelled grants, used, lapsed and issue-cancelled coupons.
        QVERIFY(DeskSteps::openMember(*screen, QStringLiteral("01012341234")));
        QCOMPARE(screen->findChild<QWidget*>(QStringLiteral("stampCountCard"))->accessibleName(),
                 QStringLiteral("사용가능 스탬프 7"));
        // Only the wording is checked, up to the space before the number, so the coupon count
        // itself is left open.
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("couponCountCard"))
                    ->accessibleName()
                    .startsWith(QStringLiteral("사용가능 쿠폰 ")));
        // Tab 1 holds the coupon table; a newly opened member starts there.
        QCOMPARE(screen->findChild<QTabBar*>()->currentIndex(), 1);
        // Both models are kept and read again for the second member below, so the panel has to
        // refill these same models rather than replace them.
        auto* stamps = screen->findChild<QTableView*>(QStringLiteral("stampTable"))->model();
        auto* coupons = screen->findChild<QTableView*>(QStringLiteral("couponTable"))->model();
        QVERIFY(stamps->rowCount() > 0);
        QStringList cancelFlags;
        for (int row = 0; row < stamps->rowCount(); ++row) {
            // Column 3 is the cancel flag: "Y" for a cancelled grant, "N" for one that stands.
            // Both must occur among this member's rows.
            cancelFlags << stamps->index(row, 3).data().toString();
        }
        QVERIFY(cancelFlags.contains(QStringLiteral("Y")) && cancelFlags.contains(QStringLiteral("N")));
        QStringList labels;
        for (int row = 0; row < coupons->rowCount(); ++row) {
            labels << coupons->index(row, 3).data().toString();
        }
        // Looks for one coupon in each state, whatever the order of rows. The label doubles as the
        // failure message and so names the state that is missing.
        for (const char* label : {"사용가능", "사용완료", "기한만료", "발급취소"}) {
            QVERIFY2(labels.contains(QString::fromUtf8(label)), label);
        }

        // Back, and the long member of the other demo ending.
        QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("backButton")), Qt::LeftButton);
        QVERIFY(DeskSteps::searchFor(*screen, QStringLiteral("5678")));
        // The list found after the first search is read again, so it has to survive going back and
        // searching anew.
        QCOMPARE(list->model()->rowCount(), 4);
        QVERIFY(DeskSteps::openMember(*screen, QStringLiteral("01077775678")));
        // The full history has to be in the models as soon as openMember reports success: there is
        // no further wait, and a partly loaded table would fail the exact counts.
        QCOMPARE(stamps->rowCount(), 2000);
        QCOMPARE(coupons->rowCount(), 300);
    }
};

STAMPDESK_APP_TEST_MAIN(TestMemberSearchE2e)
#include "test_member_search_e2e.moc"
