#include "app/ui/app_routes.h"

#include "app/ui/providers/provider_container.h"
#include "app/ui/screens/home_screen.h"
#include "app/ui/screens/login_screen.h"

ScreenServices screenServices(ProviderContainer& container, DialogHost& dialogs) {
    return ScreenServices{
        .auth = *container.authProvider(),
        .members = *container.memberServiceProvider(),
        .desk = container.memberDesk(),
        .windowFit = container.windowFit(),
        .clock = container.clock(),
        .dialogs = dialogs,
        .versionQuery = container.versionQuery(),
    };
}

AppRouter::Routes appRoutes(ProviderContainer& container, DialogHost& dialogs) {
    AppRouter::Routes routes;
    routes.insert(AppRouter::homePath, [&container, &dialogs]() -> QWidget* {
        return new HomeScreen(screenServices(container, dialogs));
    });
    routes.insert(AppRouter::loginPath,
                  [&container]() -> QWidget* { return new LoginScreen(*container.authProvider()); });
    return routes;
}
