#include "app/core/support_log/diagnostics.h"
#include "app/ui/components/app_style_sheet.h"
#include "app/ui/screens/update_required_screen.h"
#include "app/ui/update_required_app.h"
#include "support/scripted_url_opener.h"
#include "support/test_main.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// The query part matters: the press tests compare the whole address, so dropping or re-encoding
// "?v=2.0.2" would fail them.
const QString kDownloadUrl =
    QStringLiteral("https://downloads.example.com/stampdesk/stampdesk-setup.exe?v=2.0.2");
const QString kMessage =
    QStringLiteral("새로운 버전이 출시되었습니다.\n최신 버전으로 업데이트 후 이용해주세요.");

// The test and the screen both hold the opener, so a test can change its answers between presses
// and read its records afterwards. It is declared before the app, so it is created first and
// released last.
struct UpdateFixture {
    std::shared_ptr<ScriptedUrlOpener> opener = std::make_shared<ScriptedUrlOpener>();
    std::unique_ptr<UpdateRequiredApp> app;

    // Waits until the window is exposed because the tests read laid-out geometry, grab pixels and
    // send mouse clicks, all of which need a window that is really on screen.
    explicit UpdateFixture(const QString& downloadUrl = kDownloadUrl) {
        app = std::make_unique<UpdateRequiredApp>(QStringLiteral("2.0.1"), QStringLiteral("2.0.2"),
                                                  downloadUrl, opener);
        app->resize(854, 640);
        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app.get()));
    }

    // Searches all descendants by object name and type, and gives null if nothing matches. Callers
    // use the result unchecked, so renaming a widget in the screen crashes a test instead of
    // failing it neatly.
    template <typename T> T* find(const char* name) const {
        return app->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* button() const { return find<QPushButton>("downloadButton"); }
    // Both version rows use the same object names for their two labels, so the search has to start
    // at the row; from the root it could return a label of the wrong row.
    QLabel* rowLabel(const char* row, const char* part) const {
        return find<QWidget>(row)->findChild<QLabel*>(QString::fromLatin1(part));
    }
    // Sends a real click to the middle of the button, so a disabled button would not react.
    void press() const { QTest::mouseClick(button(), Qt::LeftButton); }

    // Grabs the whole root, not just the widget, so translucent parts come out blended with what
    // lies behind them. The point is in the widget's own coordinates and is mapped to the root's;
    // these match image pixels at a device pixel ratio of 1.
    QRgb pixelAt(QWidget* widget, QPoint point) const {
        return app->grab().toImage().pixel(widget->mapTo(app.get(), point));
    }

    // What a person could tell apart: every widget's kind, name, text, place and state.
    QStringList snapshot() const {
        QStringList lines;
        const auto widgets = app->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                text = label->text();
            } else if (auto* pushButton = qobject_cast<QAbstractButton*>(widget)) {
                text = pushButton->text();
            }
            // The first arg call fills %1 to %3 together, then each later call takes the lowest
            // number left, so the order of these calls must follow the placeholders.
            lines << QStringLiteral("%1 %2 [%3] %4,%5 %6x%7 visible=%8 enabled=%9")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                              text)
                         .arg(widget->x())
                         .arg(widget->y())
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(widget->isVisible())
                         .arg(widget->isEnabled());
        }
        return lines;
    }
};

// Compares channel by channel and ignores alpha. With the default tolerance, 0xFD matches 0xFF but
// 0xFC does not, which absorbs rounding when colours are blended.
bool near(QRgb actual, QRgb expected, int tolerance = 2) {
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Gives the opaque colour that results from painting one colour over another. For example, a
// channel of 55 over 255 at opacity 0.10 gives 255 + (55 - 255) * 0.10 = 235.
QRgb blend(QRgb under, QColor over, double opacity) {
    const auto mix = [opacity](int a, int b) { return qRound(a + (b - a) * opacity); };
    return qRgb(mix(qRed(under), over.red()), mix(qGreen(under), over.green()),
                mix(qBlue(under), over.blue()));
}

} // namespace

// The class is declared in a .cpp file with Q_OBJECT, so its generated .moc must be included below
// it.
class TestUpdateRequiredScreen : public QObject {
    Q_OBJECT

    QPalette m_palette;
    QFont m_font;
    QStringList m_log;

private slots:
    // Runs once, before any test can theme the application, so the saved palette and font are the
    // untouched ones.
    void initTestCase() {
        m_palette = QApplication::palette();
        m_font = QApplication::font();
    }
    // Runs before each data row as well as each plain test, so the log holds only lines from the
    // current run.
    void init() {
        m_log.clear();
        setDiagnosticSink([this](const QString& line) { m_log << line; });
    }
    void cleanup() {
        // The sink captures this object, so it is removed before the object can go away.
        setDiagnosticSink({});
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    void showsTheCard() {
        UpdateFixture f;
        const QColor primary = Theme::light().scheme().primary;

        QCOMPARE(f.app->windowTitle(), QStringLiteral("MAPLEROAST - 업데이트 필요"));
        QCOMPARE(f.app->palette().color(QPalette::Window), QColor(0xFFFAF8F5));

        auto* title = f.find<QLabel>("updateTitle");
        QCOMPARE(title->text(), QStringLiteral("업데이트 필요"));
        auto* message = f.find<QLabel>("updateMessage");
        // The label may hold markup, so it is reduced to plain text before comparing; the
        // accessible name has to be plain already.
        QCOMPARE(QTextDocumentFragment::fromHtml(message->text()).toPlainText(), kMessage);
        QCOMPARE(message->accessibleName(), kMessage);
        QCOMPARE(f.rowLabel("currentVersionRow", "versionLabel")->text(), QStringLiteral("현재 버전"));
        QCOMPARE(f.rowLabel("currentVersionRow", "versionValue")->text(), QStringLiteral("v2.0.1"));
        QCOMPARE(f.rowLabel("latestVersionRow", "versionLabel")->text(), QStringLiteral("최신 버전"));
        QCOMPARE(f.rowLabel("latestVersionRow", "versionValue")->text(), QStringLiteral("v2.0.2"));
        QCOMPARE(f.button()->text(), QStringLiteral("최신 버전 다운로드"));
        QCOMPARE(f.button()->accessibleName(), QStringLiteral("최신 버전 다운로드"));
        QVERIFY(f.button()->isEnabled());

        struct Style {
            QWidget* widget;
            int pixelSize;
            QFont::Weight weight;
            QRgb color;
        };
        const QList<Style> styles{
            {title, 22, QFont::Bold, 0xFF1A1A1A},
            {message, 14, QFont::Normal, Greys::shade600},
            {f.rowLabel("currentVersionRow", "versionLabel"), 13, QFont::Medium, Greys::shade600},
            {f.rowLabel("currentVersionRow", "versionValue"), 14, QFont::DemiBold, 0xFF1A1A1A},
            {f.rowLabel("latestVersionRow", "versionLabel"), 13, QFont::Medium, Greys::shade600},
            {f.rowLabel("latestVersionRow", "versionValue"), 14, QFont::DemiBold, 0xFF1A1A1A},
            {f.button(), 15, QFont::DemiBold, 0xFFFFFFFF},
        };
        for (const Style& style : styles) {
            const QString name = style.widget->objectName();
            QCOMPARE(style.widget->font().families().value(0), QStringLiteral("Noto Sans KR"));
            // pixelSize() is -1 for a font sized in points, so this also requires the size to be
            // set in pixels.
            QVERIFY2(style.widget->font().pixelSize() == style.pixelSize, qPrintable(name));
            QVERIFY2(style.widget->font().weight() == style.weight, qPrintable(name));
            // Buttons draw their text with a different palette role from labels.
            const QPalette::ColorRole role =
                qobject_cast<QPushButton*>(style.widget) ? QPalette::ButtonText : QPalette::WindowText;
            QVERIFY2(style.widget->palette().color(role) == QColor(style.color), qPrintable(name));
        }
        // Every text on the root names the family, not only the ones listed above.
        const auto labels = f.app->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (!label->text().isEmpty()) {
                QCOMPARE(label->font().families().value(0), QStringLiteral("Noto Sans KR"));
            }
        }

        auto* card = f.find<QFrame>("updateCard");
        auto* icon = f.find<QLabel>("updateIcon");
        auto* box = f.find<QFrame>("versionBox");
        QCOMPARE(card->width(), 400);
        QCOMPARE(icon->size(), QSize(64, 64));
        QCOMPARE(box->width(), 400 - 2 * 32);
        QCOMPARE(f.button()->width(), 400 - 2 * 32);
        QCOMPARE(f.button()->iconSize(), QSize(20, 20));
        // Centred on the page.
        const QPoint cardCentre = card->mapTo(f.app.get(), card->rect().center());
        // One pixel of slack covers integer rounding: a 400 wide card in an 854 wide window starts
        // at 227, its centre is 227 + 199 = 426, and half the window is 427.
        QVERIFY(qAbs(cardCentre.x() - f.app->width() / 2) <= 1);
        QVERIFY(qAbs(cardCentre.y() - f.app->height() / 2) <= 1);

        QVERIFY(near(f.pixelAt(f.app.get(), QPoint(4, 4)), 0xFFFAF8F5));
        QVERIFY(near(f.pixelAt(card, QPoint(card->width() / 2, 12)), 0xFFFFFFFF));
        // Near the left edge at mid-height, this samples the icon's tinted background: the primary
        // colour at 10% over the white card.
        QVERIFY(near(f.pixelAt(icon, QPoint(6, 32)), blend(0xFFFFFFFF, primary, 0.10)));
        QVERIFY(near(f.pixelAt(box, QPoint(box->width() / 2, 4)), 0xFFFAFAFA));
        // Row 0 is the box's border, while row 4 above is already its fill.
        QVERIFY(near(f.pixelAt(box, QPoint(box->width() / 2, 0)), Greys::shade200));
        QVERIFY(near(f.pixelAt(f.button(), QPoint(8, f.button()->height() / 2)), primary.rgb()));
    }

    // The entry may have applied the application root's theme to the whole program before the gate
    // chose this root: none of its component styles or its text theme may reach the card.
    void applicationThemeDoesNotReachIt() {
        // The reference image is taken and its window destroyed before the application is themed.
        // The comparison is exact, with no tolerance.
        QImage bare;
        {
            UpdateFixture f;
            bare = f.app->grab().toImage();
        }
        const Theme theme = Theme::light();
        theme.apply(*qApp);
        // Appends to the sheet already set, so whatever the theme put there stays in force.
        qApp->setStyleSheet(qApp->styleSheet() + appStyleSheet(theme));
        UpdateFixture f;
        QVERIFY(f.app->grab().toImage() == bare);
    }

    void pressAsksWithTheExactAddressAndOpensOnlyOnYes_data() {
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void pressAsksWithTheExactAddressAndOpensOnlyOnYes() {
        QFETCH(bool, canOpen);
        UpdateFixture f;
        f.opener->canOpenAnswer = canOpen;

        f.press();
        QCOMPARE(f.opener->asked, QList<QUrl>{QUrl(kDownloadUrl)});
        // Compares the text too, so the address must keep its exact spelling.
        QCOMPARE(f.opener->asked.first().toString(), kDownloadUrl);
        QCOMPARE(f.opener->opened, canOpen ? QList<QUrl>{QUrl(kDownloadUrl)} : QList<QUrl>());

        // Each press asks again.
        f.press();
        QCOMPARE(f.opener->asked.size(), 2);
        QCOMPARE(f.opener->opened.size(), canOpen ? 2 : 0);
        // A refusal is a normal answer and leaves nothing in the diagnostics.
        QVERIFY(m_log.isEmpty());
    }

    // The opener's own rule decides: only https (or http on a loopback host) is handed on.
    void onlyWebAddressesAreOpened_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << kDownloadUrl << true;
        QTest::newRow("http on loopback") << "http://127.0.0.1:18080/setup.exe" << true;
        QTest::newRow("http elsewhere") << "http://downloads.example.com/setup.exe" << false;
        QTest::newRow("local file") << "file:///C:/Windows/System32/calc.exe" << false;
        QTest::newRow("protocol handler") << "ms-settings:windowsupdate" << false;
        QTest::newRow("relative") << "stampdesk-setup.exe" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("does not parse") << "https://exa mple.com/setup.exe" << false;
    }
    void onlyWebAddressesAreOpened() {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        UpdateFixture f(address);
        f.press();
        // Refused addresses are expected here as well: the screen passes on whatever it was given,
        // even an empty address, and leaves the decision to the opener.
        QCOMPARE(f.opener->asked, QList<QUrl>{QUrl(address)});
        QCOMPARE(f.opener->opened.size(), opened ? 1 : 0);
    }

    // Goes through accepted, refused and failing presses on one window, so a change left by any of
    // them shows up in the final comparison.
    void screenNeverChanges() {
        UpdateFixture f;
        const QStringList before = f.snapshot();
        f.opener->canOpenAnswer = true;
        f.press();
        f.opener->canOpenAnswer = false;
        f.press();
        f.opener->failing = true;
        f.press();
        // Lets queued updates run first, so a delayed change is caught too.
        QCoreApplication::processEvents();
        QCOMPARE(f.snapshot(), before);
    }

    // A dead end: the download button is the only thing to press or focus, and nothing takes input.
    void downloadIsTheOnlyAction() {
        UpdateFixture f;
        QCOMPARE(f.app->findChildren<QAbstractButton*>(), QList<QAbstractButton*>{f.button()});
        QVERIFY(f.app->findChildren<QLineEdit*>().isEmpty());
        QList<QWidget*> focusable;
        const auto widgets = f.app->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (widget->focusPolicy() != Qt::NoFocus) {
                focusable << widget;
            }
        }
        QCOMPARE(focusable, QList<QWidget*>{f.button()});
    }

    void failingOpenerIsReported() {
        UpdateFixture f;
        f.opener->failing = true;
        f.press();
        // Expects exactly one line, so the failure must be reported once and must not escape the
        // click.
        QCOMPARE(m_log, QStringList{QStringLiteral(
                            "UpdateRequiredScreen.onDownload unhandled error: the URL opener failed")});
        QVERIFY(f.opener->opened.isEmpty());
    }

    // The root leaves the window as start-up shaped it: its caption, and the smallest size allowed.
    void keepsTheWindow() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new UpdateRequiredApp(QStringLiteral("2.0.1"), QStringLiteral("2.0.2"),
                                                kDownloadUrl, std::make_shared<ScriptedUrlOpener>(),
                                                &window));
        window.resize(534, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A layout enlarges its window when the content needs more room, so an unchanged size
        // shows that the screen's minimum fits within 534 by 400.
        QCOMPARE(window.size(), QSize(534, 400));
        QCOMPARE(window.windowTitle(), QStringLiteral("MAPLEROAST - 회원 스탬프 & 쿠폰"));
    }
};

STAMPDESK_APP_TEST_MAIN(TestUpdateRequiredScreen)
#include "test_update_required_screen.moc"
