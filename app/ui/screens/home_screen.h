#pragma once

#include "app/ui/screens/screen_services.h"

#include <QWidget>

class HomeScreenState;
class NavigationRail;
class QHBoxLayout;
class QLabel;
class QToolButton;

// The screen of "/": top bar with the brand, the shop badge and log-out, the navigation rail,
// and the selected destination. Only the selected destination's screen exists.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(ScreenServices services, QWidget* parent = nullptr);

    HomeScreenState* state() const { return m_state; }
    QWidget* currentDestination() const { return m_destination; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildDestination(int index);
    // The selected destination's first control in the tab order, or the rail's selected item when the
    // destination has none.
    QWidget* focusTarget() const;
    void render();
    void renderBadge();

    ScreenServices m_services;
    HomeScreenState* m_state;
    QWidget* m_badge = nullptr;
    QLabel* m_badgeText = nullptr;
    QToolButton* m_logoutButton = nullptr;
    NavigationRail* m_rail = nullptr;
    QHBoxLayout* m_body = nullptr;
    QWidget* m_destination = nullptr;
    int m_placedIndex = -1;
    bool m_arrived = false;
};
