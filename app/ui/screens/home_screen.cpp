#include "app/ui/screens/home_screen.h"

#include "app/core/session/auth_notifier.h"
#include "app/core/tasks/detached.h"
#include "app/ui/components/brand_images.h"
#include "app/ui/components/dialog_host.h"
#include "app/ui/screens/dashboard_screen.h"
#include "app/ui/screens/home_screen_state.h"
#include "app/ui/screens/member_registration_screen.h"
#include "app/ui/screens/member_search_screen.h"
#include "app/ui/screens/screen_presence.h"
#include "toolkit/accessible_control.h"
#include "toolkit/after_next_frame.h"
#include "toolkit/icons.h"
#include "toolkit/navigation_rail.h"
#include "toolkit/navigation_rail_destination.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

HomeScreen::HomeScreen(ScreenServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_state(new HomeScreenState(this)) {
    setObjectName(QStringLiteral("homeScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());

    auto* body = new QWidget(this);
    m_body = new QHBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_rail = new NavigationRail(body);
    m_rail->setObjectName(QStringLiteral("navigationRail"));
    m_rail->setAccessibleName(QStringLiteral("메뉴"));
    m_rail->addDestination(QStringLiteral("홈"), QStringLiteral("home_outlined"), QStringLiteral("home"));
    m_rail->addDestination(QStringLiteral("회원검색"), QStringLiteral("search"), QStringLiteral("search"));
    m_rail->addDestination(QStringLiteral("회원등록"), QStringLiteral("person_add_outlined"),
                           QStringLiteral("person_add"));
    m_body->addWidget(m_rail);
    m_body->addWidget(Theme::divider(Qt::Vertical, body));
    layout->addWidget(body, 1);

    connect(m_rail, &NavigationRail::destinationSelected, m_state, &HomeScreenState::select);
    connect(m_state, &HomeScreenState::changed, this, &HomeScreen::render);
    connect(&m_services.auth, &AuthNotifier::stateChanged, this, &HomeScreen::renderBadge);
    render();
    renderBadge();
}

QWidget* HomeScreen::buildTopBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setProperty("role", "appBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);

    auto* mark = new QLabel(bar);
    mark->setPixmap(BrandImages::mark(32));
    mark->setAccessibleName(QStringLiteral("MAPLEROAST"));
    layout->addWidget(mark);
    auto* logo = new QLabel(bar);
    logo->setPixmap(BrandImages::logo(24));
    logo->setAccessibleName(QStringLiteral("MAPLEROAST"));
    layout->addWidget(logo);
    auto* caption = new QLabel(QStringLiteral("회원 스탬프 & 쿠폰"), bar);
    caption->setProperty("role", "caption");
    layout->addWidget(caption);
    layout->addStretch();

    m_badge = new QFrame(bar);
    // One piece of text to a screen reader: the shop, without the icon as a nameless picture.
    AccessibleControl::describe(m_badge, {.role = QAccessible::StaticText, .hidesChildren = true});
    m_badge->setObjectName(QStringLiteral("shopBadge"));
    m_badge->setProperty("role", "shopBadge");
    m_badge->setAccessibleDescription(QStringLiteral("매장"));
    auto* badgeLayout = new QHBoxLayout(m_badge);
    badgeLayout->setContentsMargins(12, 6, 12, 6);
    badgeLayout->setSpacing(6);
    auto* badgeIcon = new QLabel(m_badge);
    badgeIcon->setPixmap(Icons::pixmap(QStringLiteral("store"), Theme::light().scheme().primary, 18));
    badgeLayout->addWidget(badgeIcon);
    m_badgeText = new QLabel(m_badge);
    m_badgeText->setObjectName(QStringLiteral("shopBadgeText"));
    m_badgeText->setProperty("role", "shopBadgeText");
    // The shop's name comes from the token the server issued: text, never markup.
    m_badgeText->setTextFormat(Qt::PlainText);
    badgeLayout->addWidget(m_badgeText);
    layout->addWidget(m_badge);

    m_logoutButton = new QToolButton(bar);
    m_logoutButton->setObjectName(QStringLiteral("logoutButton"));
    m_logoutButton->setIcon(Icons::icon(QStringLiteral("logout"), QColor(0xFF1A1A1A), 24));
    m_logoutButton->setIconSize(QSize(24, 24));
    m_logoutButton->setToolTip(QStringLiteral("로그아웃"));
    m_logoutButton->setAccessibleName(QStringLiteral("로그아웃"));
    m_logoutButton->setAutoRaise(true);
    connect(m_logoutButton, &QToolButton::clicked, this,
            [this] { startDetached(m_services.auth.logout(), QStringLiteral("HomeScreen.logout")); });
    layout->addWidget(m_logoutButton);
    return bar;
}

QWidget* HomeScreen::buildDestination(int index) {
    switch (index) {
    case HomeScreenState::memberSearch:
        return new MemberSearchScreen(m_services, m_state->searchInitialDigits());
    case HomeScreenState::memberRegistration: {
        QPointer<HomeScreenState> state(m_state);
        return new MemberRegistrationScreen(m_services, [state](const QString& phone) {
            if (state) {
                state->onRegistered(phone);
            }
        });
    }
    default:
        return new DashboardScreen(m_services.versionQuery);
    }
}

QWidget* HomeScreen::focusTarget() const {
    if (m_destination) {
        for (QWidget* widget = m_destination->nextInFocusChain(); widget != m_destination;
             widget = widget->nextInFocusChain()) {
            if (m_destination->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
                widget->isEnabled() && widget->isVisibleTo(m_destination) && !widget->focusProxy()) {
                return widget;
            }
        }
    }
    return m_rail->destination(m_state->selectedIndex());
}

void HomeScreen::render() {
    m_rail->setSelectedIndex(m_state->selectedIndex());
    if (m_placedIndex != m_state->selectedIndex()) {
        // Hiding the destination that holds the focus would hand it on to the next control in the tab
        // order, which may be "로그아웃" (see showEvent).
        QWidget* focus = QApplication::focusWidget();
        const bool focusWasInDestination =
            m_destination && focus && (focus == m_destination || m_destination->isAncestorOf(focus));
        // The old destination may be the sender of what led here (a registration callback):
        // let it finish before it goes, but count it as gone from now on, so an answer handled
        // before the deletion shows nothing and calls nobody back.
        if (m_destination) {
            // Only the destination asks questions here, and one still open would outlive it.
            m_services.dialogs.dismissQuestions();
            if (focusWasInDestination) {
                m_rail->destination(m_state->selectedIndex())->setFocus(Qt::OtherFocusReason);
            }
            ScreenPresence::letGo(m_destination);
            m_body->removeWidget(m_destination);
            m_destination->hide();
            m_destination->deleteLater();
        }
        m_destination = buildDestination(m_state->selectedIndex());
        // A screen reader names the area after the destination chosen on the rail, unless the
        // screen names itself.
        if (m_destination->accessibleName().isEmpty())
            m_destination->setAccessibleName(m_rail->destination(m_state->selectedIndex())->label());
        m_body->addWidget(m_destination, 1);
        m_destination->show();
        m_placedIndex = m_state->selectedIndex();
        if (focusWasInDestination) {
            focusTarget()->setFocus(Qt::OtherFocusReason);
        }
    } else if (auto* search = qobject_cast<MemberSearchScreen*>(m_destination)) {
        // The search screen stays; it decides whether the digits the shell holds now are new.
        search->setInitialDigits(m_state->searchInitialDigits());
    }
    if (m_state->needsHandOverCleanUp()) {
        // Once the search destination has drawn with the digits, they are not handed over again.
        afterNextFrame(m_state, [state = m_state] { state->clearHandOver(); });
    }
}

void HomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_arrived) {
        return;
    }
    m_arrived = true;
    // "로그아웃" comes first in the window's tab order, so that is where Qt hands the focus on from the
    // login screen's field as the shell replaces it, and there one press of Space would sign the worker
    // out. The shell places the focus itself on arrival (in a window that is not active, for when it
    // is).
    focusTarget()->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::renderBadge() {
    const auto text = HomeScreenState::shopBadgeText(m_services.auth.state());
    m_badgeText->setText(text.value_or(QString()));
    m_badge->setAccessibleName(text.value_or(QString()));
    m_badge->setVisible(text.has_value());
}
