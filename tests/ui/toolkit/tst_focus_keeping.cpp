#include "toolkit/focus_keeping.h"

#include "support/test_main.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A button that a call disables, with a field before it and, after it in the focus chain, a button
// that acts on the space bar.
struct Window {
    QWidget widget;
    QLineEdit* field;
    QWidget* column;
    QPushButton* busy;
    QPushButton* next;
    int nextPresses = 0;

    Window() {
        auto* layout = new QVBoxLayout(&widget);
        field = new QLineEdit(&widget);
        column = new QWidget(&widget);
        busy = new QPushButton(QStringLiteral("검색"), column);
        (new QVBoxLayout(column))->addWidget(busy);
        next = new QPushButton(QStringLiteral("로그아웃"), &widget);
        QObject::connect(next, &QPushButton::clicked, [this] { ++nextPresses; });
        layout->addWidget(field);
        layout->addWidget(column);
        layout->addWidget(next);
        widget.show();
        widget.activateWindow();
    }
};

} // namespace

class TestFocusKeeping : public QObject {
    Q_OBJECT

private slots:
    // The focus of the disabled button waits on its parent, so a space bar reaches nothing, and
    // comes back with the button.
    void focusWaitsForTheButton() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.busy->setFocus();

        setEnabledKeepingFocus(w.busy, false);
        QVERIFY(!w.busy->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.column);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w.nextPresses, 0);

        setEnabledKeepingFocus(w.busy, true);
        QVERIFY(w.busy->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.busy);
    }

    // Where the person put the focus meanwhile, it stays; a button without the focus moves nothing.
    void focusElsewhereIsLeftAlone() {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.busy->setFocus();
        setEnabledKeepingFocus(w.busy, false);
        w.field->setFocus();
        setEnabledKeepingFocus(w.busy, true);
        QCOMPARE(QApplication::focusWidget(), w.field);

        setEnabledKeepingFocus(w.busy, false);
        QCOMPARE(QApplication::focusWidget(), w.field);
        setEnabledKeepingFocus(w.busy, true);
        QCOMPARE(QApplication::focusWidget(), w.field);
    }
};

STAMPDESK_TEST_MAIN(TestFocusKeeping)
#include "tst_focus_keeping.moc"
