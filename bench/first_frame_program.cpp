// The program side of bench_first_frame: the host's start-up (host/main.cpp), linked as the program
// is, against the back office at the address given, which says "drawn" on standard output when the
// login form's "로그인" button first paints, and then ends.
//
//     build/bench/bench/first_frame_program http://127.0.0.1:<port>

#include "app/core/tasks/detached.h"
#include "app/ui/main.h"
#include "host/platform_dependencies.h"

#include <QApplication>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class LoginDrawn : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && watched->objectName() == u"loginButton") {
            m_seen = true;
            std::printf("drawn\n");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stampdesk"));
    QApplication::setOrganizationName(QStringLiteral("stampdesk"));
    LoginDrawn drawn;
    app.installEventFilter(&drawn);
    initStampdeskResources();
    // As the host makes it: hidden at (10, 10), 1280 x 720, for the entry to take over.
    QWidget window;
    window.setWindowTitle(QStringLiteral("stampdesk"));
    window.setGeometry(10, 10, 1280, 720);
    StartupDependencies dependencies = platformStartupDependencies(&window);
    dependencies.httpConfig.baseUrl = QUrl(app.arguments().value(1));
    startDetached(stampdeskMain(&window, dependencies), QStringLiteral("stampdeskMain"));
    return app.exec();
}
