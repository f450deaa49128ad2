#include "app/ui/components/member_detail_tabs.h"

#include "app/core/rules/clock.h"
#include "app/core/rules/korea_time.h"
#include "app/core/tasks/detached.h"
#include "app/ui/components/centred_label.h"
#include "app/ui/components/coupon_table_model.h"
#include "app/ui/components/desk_colors.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/components/stamp_table_model.h"
#include "toolkit/accessible_tab_bar.h"
#include "toolkit/data_table.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Columns fit their header and the first rows only: a member may have thousands of rows, and
// measuring them all would stall the window.
constexpr int sampledRows = 50;
constexpr int widestColumn = 360;
constexpr qint64 minuteMs = 60 * 1000;

// The confirmations' titles, which also tell screen readers what pressing a row does.
const QString stampCancelTitle = QStringLiteral("스탬프 취소");
const QString couponUseTitle = QStringLiteral("쿠폰 사용");
const QString couponUseCancelTitle = QStringLiteral("쿠폰 사용 취소");

} // namespace

MemberDetailTabs::MemberDetailTabs(DialogHost& dialogs, const Clock& clock, Callbacks callbacks,
                                   QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_clock(clock)
    , m_callbacks(std::move(callbacks))
    , m_tabs(new QTabWidget(this))
    , m_stampModel(new StampTableModel(this))
    , m_couponModel(new CouponTableModel(this))
    , m_minuteTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("memberDetailTabs"));
    m_minuteTimer->setSingleShot(true);
    // A coarse timer may fire a little before the boundary, and the labels would then lag a minute.
    m_minuteTimer->setTimerType(Qt::PreciseTimer);
    connect(m_minuteTimer, &QTimer::timeout, this, [this] {
        relabelCoupons();
        armMinuteTimer();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setObjectName(QStringLiteral("detailTabBar"));
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(true);
    m_tabs->tabBar()->setFocusPolicy(Qt::TabFocus);
    AccessibleTabBar::describe(m_tabs->tabBar());
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; border: none; border-bottom: 2px solid transparent;"
        " padding: 12px 24px; color: #757575; font-size: 15px; font-weight: 600; min-width: 96px; }"
        "QTabBar::tab:selected { color: palette(highlight); border-bottom: 2px solid palette(highlight); }"
        "QTabBar::tab:hover:!selected { color: #424242; }"));
    m_stampPage = buildPage(m_stampModel, QStringLiteral("stamp"), QStringLiteral("스탬프 내역"),
                            QStringLiteral("스탬프 내역이 없습니다"), &MemberDetailTabs::onStampRow);
    m_couponPage = buildPage(m_couponModel, QStringLiteral("coupon"), QStringLiteral("쿠폰 내역"),
                             QStringLiteral("쿠폰 내역이 없습니다"), &MemberDetailTabs::onCouponRow);
    m_stampPage.table->setRowAction([this](int row) {
        return StampTableModel::isCancellable(m_stampModel->stamps().value(row)) ? stampCancelTitle
                                                                                 : QString();
    });
    m_couponPage.table->setRowAction([this](int row) {
        switch (m_couponModel->rowAction(row)) {
        case CouponRowAction::use:
            return couponUseTitle;
        case CouponRowAction::cancelUse:
            return couponUseCancelTitle;
        case CouponRowAction::none:
            break;
        }
        return QString();
    });
    m_stampPage.freeTextColumns = StampTableModel::freeTextColumns();
    m_couponPage.freeTextColumns = CouponTableModel::freeTextColumns();
    m_tabs->addTab(m_stampPage.stack, QStringLiteral("스탬프"));
    m_tabs->addTab(m_couponPage.stack, QStringLiteral("쿠폰"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { fitShownPage(); });
    setLists({}, {});
}

QFont MemberDetailTabs::headerStyle() {
    return Theme::font(13, 600);
}

QFont MemberDetailTabs::cellStyle() {
    return Theme::font(13, 400);
}

MemberDetailTabs::Page MemberDetailTabs::buildPage(QAbstractItemModel* model, const QString& name,
                                                   const QString& accessibleName, const QString& emptyText,
                                                   void (MemberDetailTabs::*onRow)(int)) {
    Page page;
    page.stack = new QStackedWidget(this);
    page.stack->setObjectName(name + QStringLiteral("Page"));
    page.stack->addWidget(centredLabel(emptyText, name + QStringLiteral("Empty"), Theme::font(14),
                                       DeskColors::noticeGrey, page.stack));
    page.table = new DataTable(headerStyle(), cellStyle(), rowHeight, page.stack);
    page.table->setObjectName(name + QStringLiteral("Table"));
    page.table->setAccessibleName(accessibleName);
    page.table->setModel(model);
    page.stack->addWidget(page.table);
    connect(page.table, &DataTable::rowActivated, this, onRow);
    return page;
}

void MemberDetailTabs::Page::showRows(bool any) const {
    stack->setCurrentIndex(any ? 1 : 0);
}

void MemberDetailTabs::Page::fitColumnsIfPending() {
    if (columnsPending) {
        columnsPending = false;
        table->fitColumns(sampledRows, widestColumn, freeTextColumns);
    }
}

void MemberDetailTabs::fitShownPage() {
    // Hidden, nothing is seen: the page is fitted when the tabs show (showEvent).
    if (isVisible()) {
        (m_tabs->currentIndex() == couponTab ? m_couponPage : m_stampPage).fitColumnsIfPending();
    }
}

void MemberDetailTabs::setLists(const QList<StampInfo>& stampLists, const QList<CouponInfo>& couponLists) {
    // Both models hold their rows at once (a screen reader or a test may read either); the columns
    // are fitted to them only where the rows show.
    if (!stampLists.isSharedWith(m_stampModel->stamps())) {
        m_stampModel->setStamps(stampLists);
        m_stampPage.columnsPending = true;
        m_stampPage.showRows(!stampLists.isEmpty());
    }
    if (!couponLists.isSharedWith(m_couponModel->coupons())) {
        m_couponModel->setCoupons(couponLists, krNow(m_clock));
        m_couponPage.columnsPending = true;
        m_couponPage.showRows(!couponLists.isEmpty());
        if (isVisible()) {
            // The new rows may lapse before the timer's next turn.
            armMinuteTimer();
        }
    }
    fitShownPage();
}

void MemberDetailTabs::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitShownPage();
    relabelCoupons();
    armMinuteTimer();
}

void MemberDetailTabs::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_minuteTimer->stop();
}

void MemberDetailTabs::relabelCoupons() {
    m_couponModel->setKoreaNow(krNow(m_clock));
}

void MemberDetailTabs::armMinuteTimer() {
    // Korea's offset is whole hours, so its minutes turn with the clock's. A coupon that lapses before
    // then is relabelled at its first lapsed instant, not at the next minute.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    const qint64 intoMinute = ((now % minuteMs) + minuteMs) % minuteMs;
    qint64 wait = minuteMs - intoMinute;
    if (const std::optional<QDateTime> change =
            nextCouponLabelChange(m_couponModel->coupons(), krNow(m_clock))) {
        wait = std::clamp<qint64>(change->toMSecsSinceEpoch() - now, 0, wait);
    }
    m_minuteTimer->start(static_cast<int>(wait));
}

void MemberDetailTabs::openOn(int tabIndex) {
    m_tabs->setCurrentIndex(tabIndex == couponTab ? couponTab : stampTab);
    fitShownPage();
    m_stampPage.table->scrollToTop();
    m_couponPage.table->scrollToTop();
}

int MemberDetailTabs::currentIndex() const {
    return m_tabs->currentIndex();
}

void MemberDetailTabs::onStampRow(int row) {
    const QList<StampInfo>& stamps = m_stampModel->stamps();
    if (m_asking || row < 0 || row >= stamps.size() || !StampTableModel::isCancellable(stamps[row])) {
        return;
    }
    startDetached(showStampCancelConfirm(stamps[row]),
                  QStringLiteral("MemberDetailTabs.showStampCancelConfirm"));
}

void MemberDetailTabs::onCouponRow(int row) {
    const QList<CouponInfo>& coupons = m_couponModel->coupons();
    if (m_asking || row < 0 || row >= coupons.size()) {
        return;
    }
    // The labels may be up to a minute old: what a press offers follows the clock now, and the row
    // shows it at once.
    relabelCoupons();
    switch (m_couponModel->rowAction(row)) {
    case CouponRowAction::use:
        startDetached(showCouponUseConfirm(coupons[row]),
                      QStringLiteral("MemberDetailTabs.showCouponUseConfirm"));
        break;
    case CouponRowAction::cancelUse:
        startDetached(showCouponUseCancelConfirm(coupons[row]),
                      QStringLiteral("MemberDetailTabs.showCouponUseCancelConfirm"));
        break;
    case CouponRowAction::none:
        break;
    }
}

QCoro::Task<bool> MemberDetailTabs::ask(QString title, QString message) {
    QPointer<MemberDetailTabs> self(this);
    m_asking = true;
    const bool yes = co_await m_dialogs.confirm(std::move(title), std::move(message));
    if (!self) {
        // The tabs went while the question was open: their callbacks may be gone with them.
        co_return false;
    }
    self->m_asking = false;
    co_return yes;
}

QCoro::Task<void> MemberDetailTabs::showStampCancelConfirm(StampInfo stamp) {
    QPointer<MemberDetailTabs> self(this);
    const bool yes =
        co_await ask(stampCancelTitle, stamp.stpConfNo + QStringLiteral(" 스탬프를 취소하시겠습니까?"));
    if (yes && self) {
        self->m_callbacks.onStampCancel(stamp);
    }
}

QCoro::Task<void> MemberDetailTabs::showCouponUseConfirm(CouponInfo coupon) {
    QPointer<MemberDetailTabs> self(this);
    const bool yes = co_await ask(couponUseTitle, coupon.cpnNm + QStringLiteral("을 사용하시겠습니까?"));
    if (!yes || !self) {
        co_return;
    }
    // The question may have been open across the coupon's end: its state is decided again now, and a
    // coupon that lapsed meanwhile is not redeemed. The row shows why.
    self->relabelCoupons();
    if (couponRowAction(couponStatusLabel(coupon, krNow(self->m_clock))) != CouponRowAction::use) {
        co_return;
    }
    self->m_callbacks.onCouponUse(coupon);
}

QCoro::Task<void> MemberDetailTabs::showCouponUseCancelConfirm(CouponInfo coupon) {
    QPointer<MemberDetailTabs> self(this);
    const bool yes =
        co_await ask(couponUseCancelTitle, coupon.cpnNm + QStringLiteral(" 쿠폰 사용을 취소하시겠습니까?"));
    if (yes && self) {
        self->m_callbacks.onCouponUseCancel(coupon);
    }
}
