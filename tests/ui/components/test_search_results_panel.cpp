#include "app/ui/components/search_results_panel.h"
#include "support/test_main.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>

using View = SearchResultsPanel::View;

namespace {

// Covers a number with dashes, one without, and a member with no number at all. Tests take the
// first n of these or compare a row with the entry at the same index.
const QList<MemberInfo> threeMembers{
    {QStringLiteral("010-1234-1234"), QStringLiteral("7")},
    {QStringLiteral("01098761234"), QStringLiteral("3")},
    {QString(), QStringLiteral("11")},
};

struct PanelFixture {
    // Has to stay above the panel: the panel's callback appends here, so the list must be built
    // first and destroyed last.
    QList<MemberInfo> taps;
    SearchResultsPanel panel{[this](const MemberInfo& m) { taps.append(m); }};

    PanelFixture() {
        panel.resize(500, 600);
        panel.show();
    }
    QListView* list() const { return panel.findChild<QListView*>("searchResultsList"); }
    // The page the user sees at the moment. The lookup goes by type alone, so it relies on the
    // panel's own stacked widget being the one found.
    QWidget* shown() const { return panel.findChild<QStackedWidget*>()->currentWidget(); }
    QString shownText() const { return shown()->findChild<QLabel*>("noticeText")->text(); }
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself. Only the height is taken from the row; x is used as given, which lets a test
    // press far from the text.
    void clickRow(int row, int x = 20) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
    }
};

} // namespace

class TestSearchResultsPanel : public QObject {
    Q_OBJECT

private slots:
    void fiveStatesInOrder_data() {
        QTest::addColumn<bool>("isSearching");
        QTest::addColumn<bool>("hasSearched");
        QTest::addColumn<int>("rows");
        // The marker is needed because an empty string is itself a valid error here and must stay
        // distinct from having none.
        QTest::addColumn<QString>("error"); // "-" for none
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("text");

        QTest::newRow("searching beats an error and rows")
            << true << true << 3 << "실패" << int(View::loading) << "searchLoading"
            << "검색 중...";
        QTest::newRow("an error hides rows")
            << false << true << 3 << "서버 오류가 발생했습니다. (500)" << int(View::error) << "searchError"
            << "서버 오류가 발생했습니다. (500)";
        QTest::newRow("an empty error still shows the error state")
            << false << true << 0 << "" << int(View::error) << "searchError"
            << "";
        QTest::newRow("rows") << false << true << 3 << "-" << int(View::results) << "searchResultsList"
                              << "";
        // Rows alone are enough for the results view; hasSearched only decides between the empty
        // notice and the prompt.
        QTest::newRow("rows without hasSearched")
            << false << false << 1 << "-" << int(View::results) << "searchResultsList"
            << "";
        QTest::newRow("searched, nothing found")
            << false << true << 0 << "-" << int(View::empty) << "searchEmpty"
            << "검색 결과가 없습니다";
        QTest::newRow("nothing yet: the prompt")
            << false << false << 0 << "-" << int(View::idle) << "searchIdle"
            << "전화번호 뒷자리를 입력하여\n회원을 검색하세요";
    }
    void fiveStatesInOrder() {
        QFETCH(bool, isSearching);
        QFETCH(bool, hasSearched);
        QFETCH(int, rows);
        QFETCH(QString, error);
        QFETCH(int, view);
        QFETCH(QString, shown);
        QFETCH(QString, text);
        PanelFixture f;
        // mid(0, rows) takes the first rows entries, so 0 gives an empty list and 3 gives all of
        // them.
        f.panel.setInputs({.isSearching = isSearching,
                           .hasSearched = hasSearched,
                           .results = threeMembers.mid(0, rows),
                           .errorMessage = error == "-" ? std::nullopt : std::optional<QString>(error)});

        QCOMPARE(int(f.panel.view()), view);
        QCOMPARE(f.shown()->objectName(), shown);
        QVERIFY(f.shown()->isVisible());
        // The results page is judged by its row count; the notice label below is looked up only on
        // the other four pages.
        if (view == int(View::results)) {
            QCOMPARE(f.list()->model()->rowCount(), rows);
            return;
        }
        auto* label = f.shown()->findChild<QLabel*>("noticeText");
        // With an empty error message the error page is current but its label is hidden, so the
        // expected visibility follows from the text.
        QCOMPARE(label->isVisible(), !text.isEmpty());
        if (!text.isEmpty()) {
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), text);
        }
    }

    // Rows are the numbers exactly as sent; a click anywhere on a row taps that member, unchanged,
    // and leaves nothing selected.
    void rowsTapTheirMember_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("x");
        QTest::newRow("first row, on its icon") << 0 << 20;
        // The panel is 500 wide, so x = 480 lies close to its right edge, well away from the
        // number.
        QTest::newRow("second row, far right") << 1 << 480;
        QTest::newRow("a row without a number") << 2 << 200;
    }
    void rowsTapTheirMember() {
        QFETCH(int, row);
        QFETCH(int, x);
        PanelFixture f;
        f.panel.setInputs(
            {.isSearching = false, .hasSearched = true, .results = threeMembers, .errorMessage = {}});
        // The click position depends on laid-out rows, so the window has to be on screen before
        // visualRect() is asked.
        QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
        const QAbstractItemModel* model = f.list()->model();
        for (int i = 0; i < threeMembers.size(); ++i) {
            // Dashes are neither added nor removed. The third row yields an empty string, which
            // compares equal to the null one in the data.
            QCOMPARE(model->index(i, 0).data().toString(), threeMembers[i].cell);
        }

        f.clickRow(row, x);
        // Comparing the whole list also catches a click that taps twice.
        QCOMPARE(f.taps, QList<MemberInfo>({threeMembers[row]}));
        QVERIFY(f.list()->selectionModel()->selectedIndexes().isEmpty());
    }

    void returnOpensTheCurrentRow() {
        PanelFixture f;
        f.panel.setInputs(
            {.isSearching = false, .hasSearched = true, .results = threeMembers, .errorMessage = {}});
        // Making row 1 current must not tap by itself: the list compared at the end holds a single
        // entry, the one from Return.
        f.list()->setCurrentIndex(f.list()->model()->index(1, 0));
        QTest::keyClick(f.list(), Qt::Key_Return);
        QCOMPARE(f.taps, QList<MemberInfo>({threeMembers[1]}));
    }

    // The third row has no text to read out, so its accessible name is a spoken substitute while
    // its model data stays empty.
    void rowsAreReadable() {
        PanelFixture f;
        f.panel.setInputs(
            {.isSearching = false, .hasSearched = true, .results = threeMembers, .errorMessage = {}});
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.list());
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("검색 결과"));
        QAccessibleTableInterface* table = list->tableInterface();
        // The interface pointer may be null for widgets that offer no table access, so it is
        // checked before cells are read.
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("010-1234-1234"));
        QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QStringLiteral("전화번호 없는 회원"));
    }

    // A key press after a search clears hasSearched: the prompt comes back, not the empty notice.
    void clearedSearchShowsThePromptAgain() {
        PanelFixture f;
        f.panel.setInputs({.isSearching = false,
                           .hasSearched = true,
                           .results = {},
                           .errorMessage = QStringLiteral("실패")});
        QCOMPARE(f.panel.view(), View::error);
        // Default inputs replace the previous set as a whole: the error goes, hasSearched turns
        // false and there are no rows, which leaves the prompt.
        f.panel.setInputs({});
        QCOMPARE(f.panel.view(), View::idle);
        QCOMPARE(f.shown()->objectName(), QStringLiteral("searchIdle"));
    }

    // A notice asks its panel for no height of its own; its text still wraps within the panel, on as
    // many lines as it needs, each time its page comes back.
    void aLongMessageWrapsWithinThePanel() {
        PanelFixture f;
        f.panel.resize(260, 600);
        const QString message =
            QStringLiteral("서버에 연결할 수 없습니다. 네트워크를 확인해주세요. ").repeated(3);
        for (int round = 0; round < 2; ++round) {
            f.panel.setInputs({true, false, {}, std::nullopt});
            f.panel.setInputs({false, true, {}, message});
            QTRY_VERIFY(f.shown()->isVisible());
            QApplication::processEvents();
            const QLabel* text = f.shown()->findChild<QLabel*>("noticeText");
            QCOMPARE(f.shownText(), message);
            QVERIFY2(text->width() <= f.panel.width(), qPrintable(QString::number(text->width())));
            QVERIFY(text->height() >= 3 * text->fontMetrics().lineSpacing());
            QVERIFY(text->geometry().bottom() <= f.shown()->height());
        }
    }
};

STAMPDESK_TEST_MAIN(TestSearchResultsPanel)
#include "test_search_results_panel.moc"
