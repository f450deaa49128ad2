#include "host/platform_dependencies.h"

#include "app/core/ports/version_query.h"
#include "app/platform/desktop_url_opener.h"
#include "app/platform/product_version.h"
#include "app/platform/qt_display_query.h"
#include "app/platform/qt_window_manager.h"
#include "app/platform/system_secure_store.h"

StartupDependencies platformStartupDependencies(QWidget* window) {
    StartupDependencies dependencies;
    dependencies.windowManager = std::make_shared<QtWindowManager>(window);
    dependencies.displayQuery = std::make_shared<QtDisplayQuery>();
    dependencies.store = makeSystemSecureStore();
    dependencies.versionQuery = std::make_shared<VersionQuery>(&platformProductVersion);
    dependencies.urlOpener = std::make_shared<DesktopUrlOpener>();
    dependencies.applicationRoot = &makeApplicationRoot;
    return dependencies;
}
