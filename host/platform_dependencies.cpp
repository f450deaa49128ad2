#include "host/platform_dependencies.h"

#include "app/core/ports/version_query.h"
#include "app/platform/desktop_url_opener.h"
#include "app/platform/keychain_store.h"
#include "app/platform/product_version.h"
#include "app/platform/qt_display_query.h"
#include "app/platform/qt_window_manager.h"

namespace {
// The service name the keychain entries "jwt_token" and "user_id" are kept under.
const QString kKeychainService = QStringLiteral("stampdesk");
} // namespace

StartupDependencies platformStartupDependencies(QWidget* window) {
    StartupDependencies dependencies;
    dependencies.windowManager = std::make_shared<QtWindowManager>(window);
    dependencies.displayQuery = std::make_shared<QtDisplayQuery>();
    dependencies.store = std::make_shared<KeychainStore>(kKeychainService);
    dependencies.versionQuery = std::make_shared<VersionQuery>(&platformProductVersion);
    dependencies.urlOpener = std::make_shared<DesktopUrlOpener>();
    dependencies.applicationRoot = &makeApplicationRoot;
    return dependencies;
}
