#include "app/ui/main.h"
#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "app/core/tasks/detached.h"
#include "host/host_window.h"
#include "host/platform_dependencies.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_WIN
#include "host/win32/process.h"

#include <windows.h>
#endif

namespace {

int runStampdesk(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stampdesk"));
    QApplication::setOrganizationName(QStringLiteral("stampdesk"));
    initStampdeskResources();
    // Made before the window and gone after it, so the file holds every line of the run.
    const DiagnosticLogFile logFile(LogFile::defaultDirectory());

    // Created hidden at its native start-up shape; the application entry takes it over.
    QWidget window;
    if (!createHostWindow(window)) {
        return 1;
    }

    startDetached(stampdeskMain(&window, platformStartupDependencies(&window)),
                  QStringLiteral("stampdeskMain"));

    // The entry shows the window itself; at the first pass of the event loop the host makes sure it
    // is shown all the same, should the entry have stopped before its show step.
    QTimer::singleShot(0, &window, &QWidget::showNormal);
    return app.exec();
}

} // namespace

#ifdef Q_OS_WIN
// The wide-character GUI entry. Its parameters go unused: the process set-up reads the command line
// again, and the first show is always a normal one.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return win32::runWithProcessSetUp(runStampdesk);
}
#else
int main(int argc, char** argv) {
    return runStampdesk(argc, argv);
}
#endif
