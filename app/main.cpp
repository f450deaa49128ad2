#include "app/main.h"

#include "app/components/app_style_sheet.h"
#include "app/platform/fonts.h"
#include "app/platform/qt_display_query.h"
#include "app/platform/qt_window_manager.h"
#include "app/providers/provider_container.h"
#include "app/stampdesk_app.h"
#include "app/window_preparation.h"
#include "toolkit/icons.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QVBoxLayout>

// Q_INIT_RESOURCE must be used outside any namespace, as here.
void initStampdeskResources() {
    Q_INIT_RESOURCE(assets);
}

QCoro::Task<void> stampdeskMain(QWidget* window) {
    registerFonts(appFontsDir());
    Icons::registerFont(appFontsDir());
    const Theme theme = Theme::light();
    theme.apply(*qApp);
    qApp->setStyleSheet(qApp->styleSheet() + appStyleSheet(theme));

    // The window manager lives as long as the program, like the window it drives: screens
    // reach it through the container to change the window's size later.
    auto* windowManager = new QtWindowManager(window);
    QtDisplayQuery displayQuery;
    windowManager->ensureInitialized();
    prepareWindow(*windowManager, displayQuery);
    showWindow(*windowManager);

    ProviderOverrides overrides;
    overrides.windowManager = windowManager;
    auto* container = new ProviderContainer(std::move(overrides), qApp);
    auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StampdeskApp(*container, window));
    co_return;
}
