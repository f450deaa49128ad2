#include "app/stampdesk_app.h"

#include "app/providers/provider_container.h"
#include "app/router/app_router.h"

#include <QStackedLayout>

StampdeskApp::StampdeskApp(ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("stampdeskApp"));
    setWindowTitle(QStringLiteral("MAPLEROAST"));
    connect(&m_container, &ProviderContainer::routerChanged, this, &StampdeskApp::attachRouter);
    attachRouter(m_container.routerProvider());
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
