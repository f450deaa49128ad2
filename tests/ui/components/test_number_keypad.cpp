#include "app/ui/components/keypad_button.h"
#include "app/ui/components/number_keypad.h"
#include "support/test_main.h"
#include "toolkit/shrink_to_fit.h"

#include <QAccessible>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct KeypadFixture {
    QWidget window;
    // Owned by the window through the Qt parent, as the keypad is. The window has to be declared
    // first, since this initializer already uses it.
    QLineEdit* field = new QLineEdit(&window);
    NumberKeypad* keypad;
    QStringList calls;

    KeypadFixture() {
        keypad = new NumberKeypad([this](const QString& d) { calls << QStringLiteral("digit ") + d; },
                                  [this] { calls << QStringLiteral("clear"); },
                                  [this] { calls << QStringLiteral("backspace"); }, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(keypad);
        window.show();
        window.activateWindow();
        field->setFocus();
    }
    // Looks a key up by object name, for example "keypadKey7" or "keypadKeyClear". An unknown name
    // gives null.
    KeypadButton* key(const QString& name) const { return keypad->findChild<KeypadButton*>(name); }
};

// Renders the widget off screen. The fixed RGB32 format makes pixel() return opaque values that
// can be compared directly with qRgb().
QImage grabbed(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestNumberKeypad : public QObject {
    Q_OBJECT

private slots:
    void everyKeyRoutes_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("call");
        // Digit 7, for example, gives the row "7" with key "keypadKey7" and expected call "digit
        // 7".
        for (int digit = 0; digit <= 9; ++digit) {
            QTest::addRow("%d", digit)
                << QStringLiteral("keypadKey%1").arg(digit) << QStringLiteral("digit %1").arg(digit);
        }
        QTest::newRow("C") << "keypadKeyClear"
                           << "clear";
        QTest::newRow("backspace") << "keypadKeyBackspace"
                                   << "backspace";
    }
    void everyKeyRoutes() {
        QFETCH(QString, key);
        QFETCH(QString, call);
        KeypadFixture f;
        // The keypad keeps no count: the same key twice reports twice.
        QTest::mouseClick(f.key(key), Qt::LeftButton);
        QTest::mouseClick(f.key(key), Qt::LeftButton);
        QCOMPARE(f.calls, QStringList({call, call}));
    }

    void layoutAndFaces() {
        KeypadFixture f;
        // Three columns of 72 with two gaps of 8 make 232; four rows of 56 with three gaps of 8
        // make 256.
        QCOMPARE(f.keypad->size(), QSize(232, 256));
        const QStringList order{"1", "2", "3", "4", "5", "6", "7", "8", "9", "C", "0", "\u232B"};
        const auto& keys = f.keypad->keys();
        QCOMPARE(keys.size(), 12);
        for (int i = 0; i < keys.size(); ++i) {
            QCOMPARE(keys[i]->label(), order[i]);
            // Keys fill the grid row by row with a pitch of 80 by 64. Index 10, the "0", lands in
            // column 1 of row 3, so at (80, 192).
            QCOMPARE(keys[i]->geometry(), QRect((i % 3) * 80, (i / 3) * 64, 72, 56));
        }
        // Digit keys have a white face, function keys a light grey one.
        QCOMPARE(grabbed(f.key("keypadKey7")).pixel(8, 28), qRgb(255, 255, 255));
        QCOMPARE(grabbed(f.key("keypadKeyClear")).pixel(8, 28), qRgb(0xF5, 0xF5, 0xF5));
        QCOMPARE(grabbed(f.key("keypadKeyBackspace")).pixel(8, 28), qRgb(0xF5, 0xF5, 0xF5));
    }

    void keysAreNamedForScreenReaders() {
        KeypadFixture f;
        QStringList names;
        for (KeypadButton* key : f.keypad->keys()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(key);
            // QVERIFY leaves the test on failure, so the lines below don't dereference a null
            // interface.
            QVERIFY(accessible);
            QCOMPARE(accessible->role(), QAccessible::Button);
            names << accessible->text(QAccessible::Name);
            QVERIFY(!key->objectName().isEmpty());
        }
        QCOMPARE(names, QStringList({"숫자 1", "숫자 2", "숫자 3", "숫자 4", "숫자 5", "숫자 6", "숫자 7",
                                     "숫자 8", "숫자 9", "모두 지우기", "숫자 0", "한 자리 지우기"}));
    }

    // Digits come only from the keypad: it never takes the focus, and keys typed anywhere never
    // reach it, even when sent to a key directly.
    void noPhysicalKeyReachesIt() {
        KeypadFixture f;
        // Window activation arrives through the event loop, so the focus has to be polled for
        // before the click can show that it stays put.
        QTRY_VERIFY(f.field->hasFocus());
        QTest::mouseClick(f.key("keypadKey3"), Qt::LeftButton);
        QVERIFY(f.field->hasFocus());
        QCOMPARE(f.calls, QStringList({"digit 3"}));

        // Drops the "digit 3" from the mouse click, so that the final emptiness check speaks for
        // the key presses alone.
        f.calls.clear();
        for (KeypadButton* key : f.keypad->keys()) {
            QCOMPARE(key->focusPolicy(), Qt::NoFocus);
            QTest::keyClick(key, Qt::Key_Space);
            QTest::keyClick(key, Qt::Key_Return);
            QTest::keyClick(key, Qt::Key_1);
        }
        QTest::keyClick(f.keypad, Qt::Key_5);
        QTest::keyClick(f.keypad, Qt::Key_Backspace);
        QTest::keyClicks(&f.window, QStringLiteral("12"));
        QVERIFY(f.calls.isEmpty());
    }

    void shrinksUniformlyNeverGrows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("keypad");
        QTest::addColumn<QRect>("lastKey");
        // 600 is wider than the natural 232, yet the keypad is expected to stay at scale 1.
        QTest::newRow("wide: natural size") << 600 << QSize(232, 256) << QRect(160, 192, 72, 56);
        // 116 / 232 is 0.5, so the last key goes from (160, 192, 72, 56) to (80, 96, 36, 28).
        QTest::newRow("half the width: keys, gaps and rows at half")
            << 116 << QSize(116, 128) << QRect(80, 96, 36, 28);
    }
    void shrinksUniformlyNeverGrows() {
        QFETCH(int, width);
        QFETCH(QSize, keypad);
        QFETCH(QRect, lastKey);
        // Declared before the column, so it outlives the widgets whose callback refers to it.
        QStringList calls;
        auto* pad = new NumberKeypad([&](const QString& d) { calls << d; }, [] {}, [] {});
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        // Without margins the wrapper gets the full column width; default margins would push the
        // scale below the expected 0.5.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new ShrinkToFit(pad, Qt::AlignHCenter | Qt::AlignTop));
        layout->addStretch();
        // A height of 400 exceeds the natural 256, which leaves the width as the only limit on the
        // scale.
        column.resize(width, 400);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        QCOMPARE(pad->size(), keypad);
        // The last key is the backspace, index 11: column 2, row 3. Its far corner position shows
        // that gaps shrink along with the keys.
        QCOMPARE(pad->keys().last()->geometry(), lastKey);
        // Still pressable at any scale.
        QTest::mouseClick(pad->findChild<KeypadButton*>("keypadKey0"), Qt::LeftButton);
        QCOMPARE(calls, QStringList({"0"}));
    }
};

STAMPDESK_TEST_MAIN(TestNumberKeypad)
#include "test_number_keypad.moc"
