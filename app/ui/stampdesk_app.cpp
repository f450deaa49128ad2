#include "app/ui/stampdesk_app.h"

#include "app/ui/app_routes.h"
#include "app/ui/components/window_dialog_host.h"
#include "app/ui/providers/provider_container.h"
#include "app/ui/router/app_router.h"
#include "app/ui/screens/screen_presence.h"
#include "toolkit/snack_bar_host.h"

#include <QStackedLayout>

StampdeskApp::StampdeskApp(std::unique_ptr<ProviderContainer> container, QWidget* parent)
    : StampdeskApp(*container, parent) {
    m_ownedContainer = std::move(container);
}

StampdeskApp::StampdeskApp(ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new QStackedLayout(this))
    , m_snackBars(new SnackBarHost(this))
    , m_dialogHost(std::make_unique<WindowDialogHost>(this, m_snackBars)) {
    setObjectName(QStringLiteral("stampdeskApp"));
    setWindowTitle(QStringLiteral("MAPLEROAST"));
    m_container.setRouteBuilders(appRoutes(m_container, *m_dialogHost));
    connect(&m_container, &ProviderContainer::routerChanged, this, &StampdeskApp::attachRouter);
    attachRouter(m_container.routerProvider());
}

StampdeskApp::~StampdeskApp() {
    // The screens go first, while what they were handed (the session holder, the dialog host) is
    // still there; a question still open completes with "no".
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

DialogHost& StampdeskApp::dialogHost() const {
    return *m_dialogHost;
}

void StampdeskApp::attachRouter(AppRouter* router) {
    if (m_router) {
        disconnect(m_router, nullptr, this, nullptr);
    }
    m_router = router;
    connect(router, &AppRouter::locationChanged, this, &StampdeskApp::showCurrentScreen);
    showCurrentScreen();
}

void StampdeskApp::showCurrentScreen() {
    if (!m_router) {
        return;
    }
    // A question of the screen that goes would stay over the next one with nobody to act on its
    // answer: it is answered "no" and closed. The screen counts as gone from here on, though it is
    // deleted later.
    m_dialogHost->dismissQuestions();
    ScreenPresence::letGo(m_screen);
    QWidget* next = m_router->buildScreen();
    ++m_screenBuilds;
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    if (m_screen) {
        // Deleted later: the old screen may be the one whose button led here.
        m_stack->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = next;
}
