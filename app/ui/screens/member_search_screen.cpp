#include "app/ui/screens/member_search_screen.h"

#include "app/core/tasks/detached.h"
#include "app/ui/components/member_detail_panel.h"
#include "app/ui/components/search_keypad_panel.h"
#include "app/ui/components/search_results_panel.h"
#include "app/ui/screens/member_search_screen_state.h"
#include "toolkit/natural_height_frame.h"
#include "toolkit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>

namespace {

// The keypad side takes two fifths of the row and the results three fifths, whatever either would
// like: both ignore their own width hints.
constexpr int keypadStretch = 2;
constexpr int resultsStretch = 3;

void takeShareOfRow(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    widget->setSizePolicy(policy);
}

} // namespace

MemberSearchScreen::MemberSearchScreen(const ScreenServices& services, std::optional<QString> initialDigits,
                                       QWidget* parent)
    : QWidget(parent)
    , m_initialDigits(initialDigits)
    , m_state(new MemberSearchScreenState(services.auth, services.members, services.desk, services.windowFit,
                                          services.clock, services.dialogs, this)) {
    setObjectName(QStringLiteral("memberSearchScreen"));
    m_views = new QStackedLayout(this);
    m_views->setContentsMargins(0, 0, 0, 0);
    m_searchView = buildSearchView();
    m_views->addWidget(m_searchView);
    m_detail = buildDetailPanel();
    m_views->addWidget(m_detail);

    QPointer<MemberSearchScreen> self(this);
    m_state->setKeypadPanelKey({
        .panelHeight = [self]() -> std::optional<qreal> {
            if (!self || !self->m_keypadPanel->isVisible()) {
                return std::nullopt;
            }
            return self->m_keypadArea->contentHeight();
        },
        .screenHeight = [self]() -> std::optional<qreal> {
            if (!self || !self->isVisible()) {
                return std::nullopt;
            }
            return self->height();
        },
        .isShown = [self] { return self && self->isVisible(); },
    });
    connect(m_state, &MemberSearchScreenState::changed, this, &MemberSearchScreen::render);
    render();
    m_state->start(initialDigits);
}

QWidget* MemberSearchScreen::buildSearchView() {
    auto* view = new QWidget(this);
    view->setObjectName(QStringLiteral("searchView"));
    auto* row = new QHBoxLayout(view);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    MemberSearchScreenState* state = m_state;
    m_keypadPanel = new SearchKeypadPanel({
        .onDigitPressed = [state](const QString& digit) { state->onDigitPressed(digit); },
        .onClear = [state] { state->onClear(); },
        .onBackspace = [state] { state->onBackspace(); },
        .onSearch =
            [state] { startDetached(state->onSearch(), QStringLiteral("MemberSearchScreen.onSearch")); },
    });
    m_keypadArea = new NaturalHeightFrame(m_keypadPanel, view);
    m_keypadArea->setObjectName(QStringLiteral("keypadArea"));
    // Where the window cannot grow to the column, "검색" and the keys above it come first.
    m_keypadArea->setKeptInView(m_keypadPanel->searchButton());
    m_keypadArea->verticalScrollBar()->setAccessibleName(QStringLiteral("키패드 스크롤"));
    takeShareOfRow(m_keypadArea);
    row->addWidget(m_keypadArea, keypadStretch);

    row->addWidget(Theme::divider(Qt::Vertical, view));

    m_results =
        new SearchResultsPanel([state](const MemberInfo& member) { state->onMemberTap(member); }, view);
    takeShareOfRow(m_results);
    row->addWidget(m_results, resultsStretch);
    return view;
}

MemberDetailPanel* MemberSearchScreen::buildDetailPanel() {
    MemberSearchScreenState* state = m_state;
    return new MemberDetailPanel(
        state->dialogs(), state->clock(),
        {
            .onBack = [state] { state->onBackToSearch(); },
            .onStampEarn =
                [state] {
                    startDetached(state->onStampEarn(), QStringLiteral("MemberSearchScreen.onStampEarn"));
                },
            .onRefresh = [state] { state->onRefresh(); },
            .onCouponUse =
                [state](const CouponInfo& coupon) {
                    startDetached(state->onCouponUse(coupon),
                                  QStringLiteral("MemberSearchScreen.onCouponUse"));
                },
            .onCouponUseCancel =
                [state](const CouponInfo& coupon) {
                    startDetached(state->onCouponUseCancel(coupon),
                                  QStringLiteral("MemberSearchScreen.onCouponUseCancel"));
                },
            .onStampCancel =
                [state](const StampInfo& stamp) {
                    startDetached(state->onStampCancel(stamp),
                                  QStringLiteral("MemberSearchScreen.onStampCancel"));
                },
        },
        this);
}

void MemberSearchScreen::setInitialDigits(std::optional<QString> initialDigits) {
    m_initialDigits = initialDigits;
    m_state->onInitialDigitsChanged(initialDigits);
}

void MemberSearchScreen::render() {
    const MemberSearchScreenState& s = *m_state;
    if (const std::optional<MemberInfo>& member = s.selectedMember()) {
        m_detail->setInputs({
            .member = *member,
            .detail = s.memberDetail(),
            .isLoading = s.isDetailLoading(),
            .isEarning = s.isStampEarning(),
            .errorMessage = s.detailError(),
            .initialTabIndex = s.detailTabIndex(),
        });
        m_views->setCurrentWidget(m_detail);
        return;
    }
    m_keypadPanel->setInputs(s.digits(), s.canSearch());
    m_results->setInputs({
        .isSearching = s.isSearching(),
        .hasSearched = s.hasSearched(),
        .results = s.searchResults(),
        .errorMessage = s.searchError(),
    });
    m_views->setCurrentWidget(m_searchView);
}
