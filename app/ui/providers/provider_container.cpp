#include "app/ui/providers/provider_container.h"

#include "app/core/api/auth_service.h"
#include "app/core/api/member_service.h"
#include "app/core/ports/no_secure_store.h"
#include "app/core/ports/no_window.h"
#include "app/core/ports/version_query.h"
#include "app/core/rules/clock.h"
#include "app/core/session/auth_notifier.h"
#include "app/core/session/member_desk.h"
#include "app/core/tasks/detached.h"
#include "app/core/window/window_fit.h"

#include <QPointer>

ProviderContainer::ProviderContainer(ProviderOverrides overrides, QObject* parent)
    : QObject(parent)
    , m_overrides(std::move(overrides)) {
    m_clock = m_overrides.clock ? m_overrides.clock : std::make_shared<SystemClock>();
    // A window manager over no window answers as a hidden, empty window and changes nothing, so
    // screens never have to ask whether there is one.
    m_windowManager = m_overrides.windowManager ? m_overrides.windowManager : std::make_shared<NoWindow>();
    m_windowFit =
        m_overrides.windowFit ? m_overrides.windowFit : std::make_shared<WindowFit>(*m_windowManager);
}

ProviderContainer::~ProviderContainer() {
    // The router, the desk and the holder are children; the services they point to go after them.
    delete m_router;
    delete m_memberDesk;
    delete m_authNotifier;
}

AuthService* ProviderContainer::authServiceProvider() {
    if (!m_authService) {
        std::shared_ptr<SecureStore> store =
            m_overrides.store ? m_overrides.store : std::make_shared<NoSecureStore>();
        auto config = m_overrides.httpConfig.value_or(HttpClientConfig::defaults());
        m_authService =
            std::make_shared<AuthService>(std::move(store), createHttpClient(std::move(config)),
                                          m_overrides.storeTimeLimit.value_or(AuthService::kStoreTimeLimit));
    }
    return m_authService.get();
}

AuthNotifier* ProviderContainer::authProvider() {
    if (!m_authNotifier) {
        authServiceProvider();
        m_authNotifier = new AuthNotifier(m_authService, m_clock, this);
        connect(m_authNotifier, &AuthNotifier::stateChanged, this, &ProviderContainer::onAuthStateChanged);
    }
    return m_authNotifier;
}

MemberService* ProviderContainer::memberServiceProvider() {
    if (!m_memberService) {
        auto config = m_overrides.httpConfig.value_or(HttpClientConfig::defaults());
        // Looks the session holder up only when it runs, so it always reaches the current one.
        QPointer<ProviderContainer> self(this);
        auto onUnauthorized = [self](const QString& token) {
            if (self) {
                startDetached(self->authProvider()->handleUnauthorized(token),
                              QStringLiteral("AuthNotifier.handleUnauthorized"));
            }
        };
        m_memberService = std::make_unique<MemberService>(createHttpClient(std::move(config)),
                                                          std::move(onUnauthorized), m_clock);
    }
    return m_memberService.get();
}

MemberDesk& ProviderContainer::memberDesk() {
    if (!m_memberDesk) {
        m_memberDesk = new MemberDesk(*authProvider(), *memberServiceProvider(), this);
    }
    return *m_memberDesk;
}

void ProviderContainer::setRouteBuilders(AppRouter::Routes routes) {
    m_routes = std::move(routes);
    // A router made with other builders (a root before this one) would still build their screens.
    delete m_router;
    m_router = nullptr;
}

AppRouter* ProviderContainer::routerProvider() {
    if (!m_router) {
        const AuthStatus status = authProvider()->state().status;
        m_routerStatus = status;
        m_router = createAppRouter(status, m_routes, this);
    }
    return m_router;
}

void ProviderContainer::onAuthStateChanged(const AuthState& state) {
    // Only a change of status rebuilds the router; other fields (the session-expired flag)
    // leave it and its screen alone.
    if (!m_router || m_routerStatus == state.status) {
        return;
    }
    AppRouter* old = m_router;
    m_routerStatus = state.status;
    m_router = createAppRouter(state.status, m_routes, this);
    emit routerChanged(m_router);
    old->deleteLater();
}

VersionQuery& ProviderContainer::versionQuery() {
    if (!m_versionQuery) {
        m_versionQuery =
            m_overrides.versionQuery ? m_overrides.versionQuery : std::make_shared<VersionQuery>();
    }
    return *m_versionQuery;
}
