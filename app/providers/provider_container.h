#pragma once

#include "app/models/auth_state.h"
#include "app/services/http_client.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class AppRouter;
class AuthNotifier;
class AuthService;
class Clock;
class MemberService;
class SecureStore;
class VersionQuery;
class WindowManager;

// What tests may replace; everything left empty takes the program's own default.
struct ProviderOverrides {
    std::shared_ptr<SecureStore> store;
    std::optional<HttpClientConfig> httpConfig;
    std::shared_ptr<const Clock> clock;
    std::optional<std::chrono::milliseconds> storeTimeLimit;
    WindowManager* windowManager = nullptr;
    std::shared_ptr<VersionQuery> versionQuery;
};

// The shared state of the running program: four slots, each filled on first use and kept
// for the container's life. The router slot alone is replaced, whenever the session status
// changes; routerChanged() announces the new one.
class ProviderContainer : public QObject {
    Q_OBJECT

public:
    explicit ProviderContainer(ProviderOverrides overrides = {}, QObject* parent = nullptr);
    ~ProviderContainer() override;

    AuthService* authServiceProvider();
    AuthNotifier* authProvider();
    MemberService* memberServiceProvider();
    AppRouter* routerProvider();

    std::shared_ptr<const Clock> clock() const { return m_clock; }
    WindowManager* windowManager() const { return m_overrides.windowManager; }
    VersionQuery& versionQuery();

signals:
    void routerChanged(AppRouter* router);

private:
    void onAuthStateChanged(const AuthState& state);

    ProviderOverrides m_overrides;
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<AuthService> m_authService;
    std::unique_ptr<MemberService> m_memberService;
    AuthNotifier* m_authNotifier = nullptr;
    AppRouter* m_router = nullptr;
    std::optional<AuthStatus> m_routerStatus;
    std::shared_ptr<VersionQuery> m_versionQuery;
};
