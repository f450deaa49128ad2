// The second reference of the start-up benchmark: the bare window (one Korean label, Qt Widgets) doing,
// before its label shows, the work the program must finish before its login form can show: one GET
// of the version call's address (given) and one read of the system keychain (qtkeychain), both
// started at once, with the window already shown, as the program does. It links Qt Widgets, Qt
// Network and qtkeychain, nothing of stampdesk's. It prints "drawn" once its label has been painted,
// then ends.
//
//     build/bench/bench/bare_window_checked <URL of the version call>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

#include <cstdio>

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            std::printf("drawn\n");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(854, 640);
    window.show();

    int waiting = 2;
    FirstPaint firstPaint;
    const auto answered = [&] {
        if (--waiting == 0) {
            auto* label = new QLabel(QStringLiteral("회원 스탬프 & 쿠폰"), &window);
            label->installEventFilter(&firstPaint);
            layout->addWidget(label, 0, Qt::AlignCenter);
        }
    };
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(app.arguments().value(1))));
    QObject::connect(reply, &QNetworkReply::finished, &app, answered);
    auto* read = new QKeychain::ReadPasswordJob(QStringLiteral("stampdesk"));
    read->setKey(QStringLiteral("jwt_token"));
    QObject::connect(read, &QKeychain::Job::finished, &app, answered);
    read->start();
    return app.exec();
}
