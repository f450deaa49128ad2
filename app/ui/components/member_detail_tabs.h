#pragma once

#include "app/core/model/coupon_info.h"
#include "app/core/model/stamp_info.h"

#include <QCoro/QCoroTask>
#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>

class Clock;
class CouponTableModel;
class DataTable;
class DialogHost;
class QAbstractItemModel;
class QStackedWidget;
class QTabWidget;
class QTimer;
class StampTableModel;

// The lower part of the detail panel: the tabs "스탬프" and "쿠폰", each a table (or its empty
// notice). A click on an actionable row asks for confirmation through the dialog host; only "확인"
// hands the row to its callback. Coupon states follow the clock: they are worked out again when the
// tabs are shown, when a minute turns while they are, and when a coupon row is pressed. Holds only
// what its controls show.
class MemberDetailTabs : public QWidget {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(const CouponInfo&)> onCouponUse;
        std::function<void(const CouponInfo&)> onCouponUseCancel;
        std::function<void(const StampInfo&)> onStampCancel;
    };

    static constexpr int stampTab = 0;
    static constexpr int couponTab = 1;
    static constexpr int rowHeight = 44;

    // `dialogs` and `clock` must outlive the tabs.
    MemberDetailTabs(DialogHost& dialogs, const Clock& clock, Callbacks callbacks, QWidget* parent = nullptr);

    // The rows to show. New lists replace the tables' rows (coupon states at the current Korea time);
    // the same lists again keep the tables, their scroll positions and the selected tab as they are.
    void setLists(const QList<StampInfo>& stampLists, const QList<CouponInfo>& couponLists);
    // What the tabs do each time they appear: select `tabIndex` (0 stamps, 1 coupons) and show both
    // tables from their first row.
    void openOn(int tabIndex);
    int currentIndex() const;

    // Header labels are heavier than cells.
    static QFont headerStyle();
    static QFont cellStyle();

    // Each asks its question and, only on "확인", calls its callback with the same row. They do not
    // wait for what the callback starts. While one is open, rows ask nothing more.
    QCoro::Task<void> showStampCancelConfirm(StampInfo stamp);
    QCoro::Task<void> showCouponUseConfirm(CouponInfo coupon);
    QCoro::Task<void> showCouponUseCancelConfirm(CouponInfo coupon);

    StampTableModel* stampModel() const { return m_stampModel; }
    CouponTableModel* couponModel() const { return m_couponModel; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A tab's content: its table, or the notice when there are no rows.
    struct Page {
        QStackedWidget* stack = nullptr;
        DataTable* table = nullptr;
        QList<int> freeTextColumns;
        // New rows whose columns are not fitted yet: done when the page is first shown.
        bool columnsPending = false;
        void showRows(bool any) const;
        void fitColumnsIfPending();
    };

    Page buildPage(QAbstractItemModel* model, const QString& name, const QString& accessibleName,
                   const QString& emptyText, void (MemberDetailTabs::*onRow)(int));
    void onStampRow(int row);
    void onCouponRow(int row);
    QCoro::Task<bool> ask(QString title, QString message);
    // Only the page that shows is fitted to new rows, and only while the tabs are shown; the other
    // page when it is first shown.
    void fitShownPage();
    void relabelCoupons();
    // Until the clock's next minute boundary.
    void armMinuteTimer();

    DialogHost& m_dialogs;
    const Clock& m_clock;
    Callbacks m_callbacks;
    QTabWidget* m_tabs;
    StampTableModel* m_stampModel;
    CouponTableModel* m_couponModel;
    Page m_stampPage;
    Page m_couponPage;
    QTimer* m_minuteTimer;
    bool m_asking = false;
};
