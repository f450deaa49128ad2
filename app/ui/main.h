#pragma once

#include "app/core/api/http_client.h"
#include "app/ui/providers/provider_container.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class DisplayQuery;
class QWidget;
class SecureStore;
class UrlOpener;
class VersionQuery;
class WindowFit;
class WindowManager;

// Builds the application root in `window`: StampdeskApp inside a shared-state container made with
// `overrides`, which lives as long as the root.
using RootFactory = std::function<QWidget*(ProviderOverrides overrides, QWidget* window)>;

// What the entry works with besides the window. The host gives the platform's own
// (platformStartupDependencies, host/platform_dependencies.h); a test replaces any part (a scripted
// server's address, a fixed version, a memory store through the root factory).
struct StartupDependencies {
    std::shared_ptr<WindowManager> windowManager;
    std::shared_ptr<DisplayQuery> displayQuery;
    // The protected store of the session's token and user id.
    std::shared_ptr<SecureStore> store;
    // Of every HTTP client the program makes: the sign-in, the member calls, the version check.
    HttpClientConfig httpConfig = HttpClientConfig::defaults();
    // Read by the version gate and the dashboard alike; null: the program's own.
    std::shared_ptr<VersionQuery> versionQuery;
    // Opens the download address of the update-required screen.
    std::shared_ptr<UrlOpener> urlOpener;
    RootFactory applicationRoot;
};

// The application root as the program runs it.
QWidget* makeApplicationRoot(ProviderOverrides overrides, QWidget* window);

// The overrides the entry gives the application root: the window manager, the store, the HTTP
// configuration and the version query of `dependencies` and the entry's `windowFit` over that window
// manager, so that every part of the program uses the same ones.
ProviderOverrides applicationOverrides(const StartupDependencies& dependencies,
                                       std::shared_ptr<WindowFit> windowFit);

// The application entry. Takes over the host's top-level window: brings it into its start-up
// shape, shows it, runs the start-up version gate and starts the one root it chose in the window:
// the update-required root for an outdated installation, otherwise the application root. Returns
// once the root runs, or without a root when the window was destroyed during the check.
QCoro::Task<void> stampdeskMain(QWidget* window, StartupDependencies dependencies);

// The images compiled into the program; call once before the first screen is built.
void initStampdeskResources();
