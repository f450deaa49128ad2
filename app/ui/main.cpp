#include "app/ui/main.h"

#include "app/core/api/auth_service.h"
#include "app/core/ports/url_opener.h"
#include "app/core/ports/version_query.h"
#include "app/core/session/read_ahead_store.h"
#include "app/core/startup/version_gate.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/window/window_fit.h"
#include "app/core/window/window_preparation.h"
#include "app/ui/components/app_style_sheet.h"
#include "app/ui/fonts.h"
#include "app/ui/stampdesk_app.h"
#include "app/ui/update_required_app.h"
#include "toolkit/after_next_frame.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QPointer>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// The root fills the window for the rest of the run.
void placeRoot(QWidget* window, QWidget* root) {
    auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
}

// What support asks first: which build, on which system, against which server.
QString startupLine(const StartupDependencies& dependencies) {
    return QStringLiteral("stampdesk %1 started on %2 (%3 %4), Qt %5, back office %6")
        .arg(dependencies.versionQuery->productVersion().value_or(QStringLiteral("(unknown version)")),
             QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
             QString::fromLatin1(qVersion()), dependencies.httpConfig.baseUrl.toString());
}

} // namespace

// Q_INIT_RESOURCE must be used outside any namespace, as here.
void initStampdeskResources() {
    Q_INIT_RESOURCE(assets);
}

QWidget* makeApplicationRoot(ProviderOverrides overrides, QWidget* window) {
    return new StampdeskApp(std::make_unique<ProviderContainer>(std::move(overrides)), window);
}

ProviderOverrides applicationOverrides(const StartupDependencies& dependencies,
                                       std::shared_ptr<WindowFit> windowFit) {
    ProviderOverrides overrides;
    overrides.windowManager = dependencies.windowManager;
    overrides.windowFit = std::move(windowFit);
    overrides.store = dependencies.store;
    overrides.httpConfig = dependencies.httpConfig;
    overrides.versionQuery = dependencies.versionQuery;
    return overrides;
}

QCoro::Task<void> stampdeskMain(QWidget* window, StartupDependencies dependencies) {
    // One version query for the whole run: the gate's installed version is the one the dashboard shows.
    if (!dependencies.versionQuery) {
        dependencies.versionQuery = std::make_shared<VersionQuery>();
    }
    // The stored credentials are read from here on, while the fonts load and the version check waits
    // for the server: the session holder finds them on their way, or there, once the root starts.
    if (dependencies.store) {
        dependencies.store = std::make_shared<ReadAheadStore>(
            dependencies.store, QStringList{AuthService::kTokenKey, AuthService::kUserIdKey});
    }
    logToFile(startupLine(dependencies));
    registerFonts(appFontsDir());
    Icons::registerFont(appFontsDir());
    const Theme theme = Theme::light();
    theme.apply(*qApp);
    qApp->setStyleSheet(qApp->styleSheet() + appStyleSheet(theme));

    WindowManager& windowManager = *dependencies.windowManager;
    windowManager.ensureInitialized();
    auto windowFit = std::make_shared<WindowFit>(windowManager);
    prepareWindow(*windowFit, *dependencies.displayQuery);
    // For the whole run, whichever root the window gets: the window keeps the handler, and with it the
    // fit and the window manager the fit works through.
    windowManager.setDisplayChangedHandler(
        [manager = dependencies.windowManager, windowFit] { windowFit->refit(); });
    showWindow(windowManager);
    // Some platforms report the frame only once the window is on screen; what it adds is fitted then.
    afterNextFrame(window, [windowFit] { windowFit->refit(); });

    // The gate decides, once, which root the window holds for the rest of the run. It waits for the
    // server, and the window may be closed and destroyed meanwhile: then no root is started. Until
    // then the window shows only its page background.
    QPointer<QWidget> guardedWindow(window);
    const StartupDecision decision =
        co_await runVersionGate(dependencies.httpConfig, dependencies.versionQuery);
    if (!guardedWindow) {
        co_return;
    }
    QWidget* root = nullptr;
    if (decision.updateRequired) {
        // The dead end: no shared-state container, nothing of the application.
        const StartupDecision::UpdateRequired& update = *decision.updateRequired;
        root = new UpdateRequiredApp(update.currentVersion, update.latestVersion, update.downloadUrl,
                                     dependencies.urlOpener, guardedWindow);
    } else {
        root = dependencies.applicationRoot(applicationOverrides(dependencies, windowFit), guardedWindow);
    }
    placeRoot(guardedWindow, root);
}
