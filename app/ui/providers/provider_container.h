#pragma once

#include "app/core/api/http_client.h"
#include "app/core/model/auth_state.h"
#include "app/ui/router/app_router.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class AuthNotifier;
class AuthService;
class Clock;
class MemberDesk;
class MemberService;
class SecureStore;
class VersionQuery;
class WindowFit;
class WindowManager;

// What the entry hands the container, and tests replace. The store and the window manager are the
// platform's, given by the host; without them nothing is kept and there is no window.
struct ProviderOverrides {
    std::shared_ptr<SecureStore> store;
    std::optional<HttpClientConfig> httpConfig;
    std::shared_ptr<const Clock> clock;
    std::optional<std::chrono::milliseconds> storeTimeLimit;
    // The program's window; without one the screens drive a window manager that has no window.
    std::shared_ptr<WindowManager> windowManager;
    // What keeps that window on its display; without one, a fit of its own over `windowManager`.
    // One given must be over `windowManager`.
    std::shared_ptr<WindowFit> windowFit;
    std::shared_ptr<VersionQuery> versionQuery;
};

// The shared state of the running program: four slots, each filled on first use and kept
// for the container's life. The router slot alone is replaced, whenever the session status
// changes; routerChanged() announces the new one.
//
// The container knows no screen: the root hands it the route builders (setRouteBuilders) before it
// first reads the router slot, and hands the screens what they use.
class ProviderContainer : public QObject {
    Q_OBJECT

public:
    explicit ProviderContainer(ProviderOverrides overrides = {}, QObject* parent = nullptr);
    ~ProviderContainer() override;

    AuthService* authServiceProvider();
    AuthNotifier* authProvider();
    MemberService* memberServiceProvider();
    AppRouter* routerProvider();

    // The screens of "/" and "/login", built anew on each entry of their route.
    void setRouteBuilders(AppRouter::Routes routes);

    // The desk's transactions in flight and which detail answer wins, for as long as the program runs:
    // a screen that is left and built again finds them as they are.
    MemberDesk& memberDesk();

    std::shared_ptr<const Clock> clock() const { return m_clock; }
    WindowManager& windowManager() const { return *m_windowManager; }
    WindowFit& windowFit() const { return *m_windowFit; }
    VersionQuery& versionQuery();

signals:
    void routerChanged(AppRouter* router);

private:
    void onAuthStateChanged(const AuthState& state);

    ProviderOverrides m_overrides;
    std::shared_ptr<const Clock> m_clock;
    std::shared_ptr<WindowManager> m_windowManager;
    std::shared_ptr<WindowFit> m_windowFit;
    std::shared_ptr<AuthService> m_authService;
    std::unique_ptr<MemberService> m_memberService;
    AuthNotifier* m_authNotifier = nullptr;
    MemberDesk* m_memberDesk = nullptr;
    AppRouter::Routes m_routes;
    AppRouter* m_router = nullptr;
    std::optional<AuthStatus> m_routerStatus;
    std::shared_ptr<VersionQuery> m_versionQuery;
};
