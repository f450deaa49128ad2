#include "counter_desk.h"

#include "app/ui/components/member_detail_panel.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/stampdesk_app.h"
#include "support/desk_steps.h"
#include "toolkit/modal_overlay.h"
#include "toolkit/number_wheel.h"
#include "toolkit/snack_bar_host.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <chrono>

namespace {

constexpr auto stepLimit = std::chrono::seconds(20);

// Columns of the stamp table (number, date, count, cancelled) and of the coupon table (number, ...,
// state).
constexpr int stampNumberColumn = 0;
constexpr int stampCountColumn = 2;
constexpr int stampCancelledColumn = 3;
constexpr int couponNumberColumn = 0;
constexpr int couponStateColumn = 3;
constexpr int stampTab = 0;
constexpr int couponTab = 1;

const QString usable = QStringLiteral("사용가능");
const QString used = QStringLiteral("사용완료");

} // namespace

CounterDesk::CounterDesk(StampdeskApp& app, MemberSearchScreen& screen, std::function<void()> beforeOrder)
    : m_app(app)
    , m_screen(screen)
    , m_detail(screen.findChild<MemberDetailPanel*>(QStringLiteral("memberDetailPanel")))
    , m_beforeOrder(std::move(beforeOrder)) {
    QObject::connect(app.snackBars(), &SnackBarHost::shown, &app,
                     [this](const QString& message) { m_told.append(message); });
}

ModalOverlay* CounterDesk::openQuestion() const {
    // One answered is hidden at once and deleted later.
    for (auto* overlay : m_app.findChildren<ModalOverlay*>()) {
        if (!overlay->isFinished()) {
            return overlay;
        }
    }
    return nullptr;
}

template <typename T> T* CounterDesk::find(const char* name) const {
    QPointer<QWidget>& widget = m_widgets[QString::fromLatin1(name)];
    if (!widget) {
        widget = m_screen.findChild<T*>(QString::fromLatin1(name));
    }
    return static_cast<T*>(widget.data());
}

QAbstractItemModel* CounterDesk::table(const char* name) const {
    return find<QTableView>(name)->model();
}

int CounterDesk::count(const char* card) const {
    // "사용가능 스탬프 3", as a screen reader reads the card.
    const QString name = find<QWidget>(card)->accessibleName();
    bool ok = false;
    const int value = name.section(u' ', -1).toInt(&ok);
    return ok ? value : -1;
}

int CounterDesk::rowWith(const char* tableName, int column, const QString& text) const {
    QAbstractItemModel* model = table(tableName);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text) {
            return row;
        }
    }
    return -1;
}

void CounterDesk::clickRow(const char* tableName, int row) const {
    auto* view = find<QTableView>(tableName);
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void CounterDesk::showTab(int index) const {
    auto* bar = find<QTabBar>("qt_tabwidget_tabbar");
    if (bar->currentIndex() != index) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
}

bool CounterDesk::confirm(const QString& reported, const std::function<bool()>& done, QString& failure) {
    ModalOverlay* question = openQuestion();
    if (!question) {
        failure = QStringLiteral("no question before \"%1\"").arg(reported);
        return false;
    }
    m_told.clear();
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("dialogConfirmButton")),
                      Qt::LeftButton);
    SnackBarHost* snackBars = m_app.snackBars();
    auto* earn = find<QAbstractButton>("stampEarnButton");
    const bool ended = DeskSteps::waitUntil(
        [&] {
            return !openQuestion() && snackBars->currentMessage() == reported &&
                   m_detail->body() == MemberDetailPanel::Body::tabs && earn->isEnabled() && done();
        },
        stepLimit);
    if (!ended) {
        failure = QStringLiteral("waiting for \"%1\": the snack bar told \"%2\", a question is %3, the "
                                 "detail shows %4, the earn button is %5")
                      .arg(reported, m_told.join(QStringLiteral("\", \"")),
                           openQuestion() ? QStringLiteral("open") : QStringLiteral("not open"),
                           m_detail->body() == MemberDetailPanel::Body::tabs      ? QStringLiteral("the tabs")
                           : m_detail->body() == MemberDetailPanel::Body::loading ? QStringLiteral("loading")
                                                                                  : QStringLiteral("no tabs"),
                           earn->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        return false;
    }
    snackBars->dismiss();
    return true;
}

bool CounterDesk::openMember(const QString& cell, QString& failure) {
    if (m_detail->isVisible()) {
        QTest::mouseClick(find<QWidget>("backButton"), Qt::LeftButton);
    }
    if (!DeskSteps::searchFor(m_screen, cell.right(4))) {
        failure = QStringLiteral("the search for %1 listed nothing").arg(cell.right(4));
        return false;
    }
    if (!DeskSteps::openMember(m_screen, cell)) {
        failure = QStringLiteral("the member did not open");
        return false;
    }
    return true;
}

QString CounterDesk::firstUsableCoupon(const QString& cell) {
    QString failure;
    if (!openMember(cell, failure)) {
        return {};
    }
    const int row = rowWith("couponTable", couponStateColumn, usable);
    return row < 0 ? QString() : table("couponTable")->index(row, couponNumberColumn).data().toString();
}

CounterDesk::Outcome CounterDesk::serve(const QString& cell, const QString& coupon) {
    Outcome outcome;
    if (openMember(cell, outcome.failure) && grantAndCancel(outcome)) {
        redeemAndCancel(coupon, outcome);
    }
    return outcome;
}

bool CounterDesk::grantAndCancel(Outcome& outcome) {
    const int stamps = count("stampCountCard");
    QSet<QString> earlier;
    QAbstractItemModel* stampTable = table("stampTable");
    for (int row = 0; row < stampTable->rowCount(); ++row) {
        earlier.insert(stampTable->index(row, stampNumberColumn).data().toString());
    }
    QTest::mouseClick(find<QWidget>("stampEarnButton"), Qt::LeftButton);
    ModalOverlay* question = openQuestion();
    auto* wheel = question ? question->findChild<NumberWheel*>(QStringLiteral("stampCountWheel")) : nullptr;
    if (!wheel || wheel->value() != 1) {
        outcome.failure = QStringLiteral("no stamp count question with 1 chosen");
        return false;
    }
    m_beforeOrder();
    if (!confirm(
            QStringLiteral("스탬프가 적립되었습니다."), [&] { return count("stampCountCard") == stamps + 1; },
            outcome.failure)) {
        return false;
    }
    ++outcome.grants;

    // The grant is the one row that was not there before.
    showTab(stampTab);
    int granted = -1;
    stampTable = table("stampTable");
    for (int row = 0; row < stampTable->rowCount(); ++row) {
        if (!earlier.contains(stampTable->index(row, stampNumberColumn).data().toString())) {
            if (granted >= 0) {
                outcome.failure = QStringLiteral("two new stamp rows after one grant");
                return false;
            }
            granted = row;
        }
    }
    if (granted < 0 ||
        table("stampTable")->index(granted, stampCountColumn).data().toString() != QStringLiteral("1") ||
        table("stampTable")->index(granted, stampCancelledColumn).data().toString() != QStringLiteral("N")) {
        outcome.failure = QStringLiteral("the grant's row is missing or wrong");
        return false;
    }
    const QString number = table("stampTable")->index(granted, stampNumberColumn).data().toString();
    clickRow("stampTable", granted);
    return confirm(
        QStringLiteral("스탬프가 취소되었습니다."),
        [&] {
            const int row = rowWith("stampTable", stampNumberColumn, number);
            return count("stampCountCard") == stamps && row >= 0 &&
                   table("stampTable")->index(row, stampCancelledColumn).data().toString() ==
                       QStringLiteral("Y");
        },
        outcome.failure);
}

bool CounterDesk::redeemAndCancel(const QString& coupon, Outcome& outcome) {
    showTab(couponTab);
    const int coupons = count("couponCountCard");
    const auto couponReads = [&](const QString& state) {
        const int row = rowWith("couponTable", couponNumberColumn, coupon);
        return row >= 0 && table("couponTable")->index(row, couponStateColumn).data().toString() == state;
    };
    if (coupon.isEmpty() || !couponReads(usable)) {
        outcome.failure = QStringLiteral("the coupon %1 is not usable").arg(coupon);
        return false;
    }
    clickRow("couponTable", rowWith("couponTable", couponNumberColumn, coupon));
    m_beforeOrder();
    if (!confirm(
            QStringLiteral("쿠폰이 사용되었습니다."),
            [&] { return count("couponCountCard") == coupons - 1 && couponReads(used); }, outcome.failure)) {
        return false;
    }
    ++outcome.redemptions;

    clickRow("couponTable", rowWith("couponTable", couponNumberColumn, coupon));
    return confirm(
        QStringLiteral("쿠폰 사용이 취소되었습니다."),
        [&] { return count("couponCountCard") == coupons && couponReads(usable); }, outcome.failure);
}
