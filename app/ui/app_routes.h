#pragma once

#include "app/ui/router/app_router.h"
#include "app/ui/screens/screen_services.h"

class DialogHost;
class ProviderContainer;

// What the screens behind the sign-in are handed, from the container's slots and the root's dialog host.
ScreenServices screenServices(ProviderContainer& container, DialogHost& dialogs);

// The two routes of the program: "/" the home shell, "/login" the login screen. The builders read the
// container when a route is entered; the container and the dialog host must outlive the router.
AppRouter::Routes appRoutes(ProviderContainer& container, DialogHost& dialogs);
