#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class MemberDetailPanel;
class MemberSearchScreen;
class ModalOverlay;
class QAbstractItemModel;
class QTableView;
class StampdeskApp;

// One member served at the counter, as a person does it on the search screen of a signed-in program:
// the last four digits on the keypad and "검색", the member's row, then "스탬프 적립" with one stamp,
// that grant cancelled from the stamp tab, a coupon redeemed from the coupon tab and that redemption
// cancelled, each question answered "확인". After every step it waits until the outcome is told in the
// snack bar and the member read again shows what the step did (counts and the row's state).
class CounterDesk {
public:
    struct Outcome {
        int grants = 0;      // grants the program reported booked
        int redemptions = 0; // redemptions the program reported booked
        QString failure;     // empty when every step did what it should
    };

    // `beforeOrder` runs just before each "확인" that places an order (a grant, a redemption).
    CounterDesk(StampdeskApp& app, MemberSearchScreen& screen, std::function<void()> beforeOrder);

    // The number of the first usable coupon of the member `cell`, or empty.
    QString firstUsableCoupon(const QString& cell);
    Outcome serve(const QString& cell, const QString& coupon);

private:
    bool openMember(const QString& cell, QString& failure);
    bool grantAndCancel(Outcome& outcome);
    bool redeemAndCancel(const QString& coupon, Outcome& outcome);
    // Answers the open question "확인" and waits until `reported` is told and `done` holds with the
    // member's tabs shown; the snack bar is then cleared for the next outcome, as its timer would.
    bool confirm(const QString& reported, const std::function<bool()>& done, QString& failure);

    ModalOverlay* openQuestion() const;
    // Widgets of the screen, looked up once: a search of the whole tree on every look would cost more
    // than the program's own work.
    template <typename T> T* find(const char* name) const;
    QAbstractItemModel* table(const char* name) const;
    int count(const char* card) const;
    int rowWith(const char* tableName, int column, const QString& text) const;
    void clickRow(const char* tableName, int row) const;
    void showTab(int index) const;

    StampdeskApp& m_app;
    MemberSearchScreen& m_screen;
    MemberDetailPanel* m_detail;
    std::function<void()> m_beforeOrder;
    mutable QHash<QString, QPointer<QWidget>> m_widgets;
    // What the snack bar showed since the last question was answered, for a failure's report.
    QStringList m_told;
};
