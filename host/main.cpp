#include "app/main.h"
#include "app/platform/detached.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stampdesk"));
    QApplication::setOrganizationName(QStringLiteral("stampdesk"));
    initStampdeskResources();

    // Created hidden at its native start-up shape; the application entry takes it over.
    QWidget window;
    window.setGeometry(10, 10, 1280, 720);

    startDetached(stampdeskMain(&window, platformStartupDependencies(&window)),
                  QStringLiteral("stampdeskMain"));
    return app.exec();
}
