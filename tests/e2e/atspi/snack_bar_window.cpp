// A window with the toolkit's snack bar and two controls to raise it, for snack_bar_via_atspi.py: a
// text field "알릴 문구" and a button "알리기" that shows the field's text in the snack bar. Everything
// is reached through the accessibility bus, as a screen reader would. It exits when its standard input
// closes.
#include "toolkit/snack_bar_host.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("snack-bar-window"));
    Theme::light().apply(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("snack bar"));
    window.resize(640, 400);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("messageField"));
    field->setAccessibleName(QStringLiteral("알릴 문구"));
    auto* button = new QPushButton(QStringLiteral("알리기"), &window);
    button->setObjectName(QStringLiteral("announceButton"));
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addStretch();
    auto* snackBars = new SnackBarHost(&window);
    // Messages wait their turn; a short turn keeps the check quick.
    snackBars->setDuration(1000);
    QObject::connect(button, &QPushButton::clicked, snackBars, [=] { snackBars->show(field->text()); });
    // The check ends the program by closing its standard input, so that it exits in order and the
    // sanitizer build checks it for leaks at its exit (a signal would end it before that check).
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char byte = 0;
        if (::read(0, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    window.show();
    return app.exec();
}
