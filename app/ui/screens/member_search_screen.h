#pragma once

#include "app/ui/screens/screen_services.h"

#include <QString>
#include <QWidget>

#include <optional>

class MemberDetailPanel;
class MemberSearchScreenState;
class NaturalHeightFrame;
class QStackedLayout;
class SearchKeypadPanel;
class SearchResultsPanel;

// The member search destination: the search view (the keypad panel, two fifths of the width, a
// divider and the results panel) or, while a member is open, the detail panel filling the area.
// Given digits, it fills its four digits and searches them. Its state takes from `services` only
// what it uses: the session holder, the member service, the window's fit, the clock and the dialog
// host.
class MemberSearchScreen : public QWidget {
    Q_OBJECT

public:
    MemberSearchScreen(const ScreenServices& services, std::optional<QString> initialDigits,
                       QWidget* parent = nullptr);

    // The shell was rebuilt with these digits: new ones are entered and searched.
    void setInitialDigits(std::optional<QString> initialDigits);
    const std::optional<QString>& initialDigits() const { return m_initialDigits; }

    MemberSearchScreenState* state() const { return m_state; }

private:
    QWidget* buildSearchView();
    MemberDetailPanel* buildDetailPanel();
    void render();

    std::optional<QString> m_initialDigits;
    MemberSearchScreenState* m_state;
    QStackedLayout* m_views = nullptr;
    QWidget* m_searchView = nullptr;
    NaturalHeightFrame* m_keypadArea = nullptr;
    SearchKeypadPanel* m_keypadPanel = nullptr;
    SearchResultsPanel* m_results = nullptr;
    MemberDetailPanel* m_detail = nullptr;
};
