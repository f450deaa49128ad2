/*
 * Checks the theme by what real widgets draw rather than by reading the style sheet. The theme is
 * applied to the application once, before the first test, and each test then fills a new page with
 * widgets, shows it and samples single pixels, fonts or palette entries. Sampling goes through two
 * helpers that measure inward from the left or top edge, so borders and fills can be told apart
 * pixel by pixel. Widgets pick up their look from dynamic properties such as "variant", "role" and
 * "invalid", mostly set before the page is shown.
 */
#include "toolkit/theme.h"

#include "support/test_main.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Grabbed from the window, so that transparent widgets show what lies beneath them.
QRgb pixelAt(QWidget* widget, QPoint point) {
    // The grab covers the whole window, so the point has to be mapped from the widget's
    // coordinates to the window's. Every call renders again, which is why a sample taken after a
    // state change shows the new look.
    return widget->window()->grab().toImage().pixel(widget->mapTo(widget->window(), point));
}

QRgb leftMiddle(QWidget* widget, int inset) {
    return pixelAt(widget, QPoint(inset, widget->height() / 2));
}

// Inset 0 is the outermost row, so rising insets walk through the border into the fill: grey at 0
// and white at 1 means a border one pixel thick.
QRgb topMiddle(QWidget* widget, int inset) {
    return pixelAt(widget, QPoint(widget->width() / 2, inset));
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lightThemeUsesBrandSeedAndPageSurface();
    void paletteCarriesPageAndTextColours();
    void applySetsTheDefaultFont();
    void filledButton();
    void outlinedButton();
    void textInputFocusBorder();
    void invalidTextInputShowsErrorBorder();
    void cardAndDivider();
    void labelRoles();
    void setPropertyRestylesShownWidget();

private:
    // One test object serves all the slots, so this theme is the same one that initTestCase()
    // applied, and expected colours can be read from it.
    Theme m_theme = Theme::light();
    QWidget* m_page = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

void ThemeTest::initTestCase() {
    m_theme.apply(*qApp);
}

// Runs before each test. The layout is installed on the page by its constructor, so widgets added
// to it become children of the page.
void ThemeTest::init() {
    m_page = new QWidget;
    m_page->resize(400, 600);
    m_layout = new QVBoxLayout(m_page);
}

void ThemeTest::cleanup() {
    // Deleting the page also deletes its layout and the widgets the test added, so the tests free
    // nothing themselves. This also runs after a failed check, which returns early from the test.
    delete m_page;
    m_page = nullptr;
}

void ThemeTest::lightThemeUsesBrandSeedAndPageSurface() {
    // The primary colour must be the one generated from the seed, while the surface is held to a
    // fixed colour that the page background shares.
    const ColorScheme generated = ColorScheme::fromSeed(QColor(0xFF043F87));
    QCOMPARE(m_theme.seed(), QColor(0xFF043F87));
    QCOMPARE(m_theme.scheme().surface, QColor(0xFFFAF8F5));
    QCOMPARE(m_theme.scheme().primary, generated.primary);
    QCOMPARE(m_theme.pageBackground(), QColor(0xFFFAF8F5));
}

void ThemeTest::paletteCarriesPageAndTextColours() {
    const QPalette palette = QApplication::palette();
    QCOMPARE(palette.color(QPalette::Window), QColor(0xFFFAF8F5));
    QCOMPARE(palette.color(QPalette::Base), QColor(0xFFFAF8F5));
    QCOMPARE(palette.color(QPalette::Text), QColor(0xFF1A1A1A));
    QCOMPARE(palette.color(QPalette::WindowText), QColor(0xFF1A1A1A));
    QCOMPARE(palette.color(QPalette::Highlight), m_theme.scheme().primary);
}

// The style sheet shows in what the widgets below draw; here the default font that apply() sets.
void ThemeTest::applySetsTheDefaultFont() {
    QCOMPARE(QApplication::font().families().value(0), QStringLiteral("Noto Sans KR"));
    QCOMPARE(QApplication::font().pixelSize(), 14);
}

void ThemeTest::filledButton() {
    auto* button = new QPushButton(QStringLiteral("로그인"));
    button->setProperty("variant", QStringLiteral("filled"));
    m_layout->addWidget(button);
    m_page->show();
    // Three pixels in from the left edge lies in the fill, clear of the centred label. QColor is
    // built from the raw pixel so that it compares with the scheme's colour.
    QCOMPARE(QColor(leftMiddle(button, 3)), m_theme.scheme().primary);
    QCOMPARE(button->font().pixelSize(), 15);
    QCOMPARE(button->font().weight(), QFont::DemiBold);
    QVERIFY(button->sizeHint().height() >= 28 + button->fontMetrics().height());
    QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(Qt::white));

    button->setEnabled(false);
    // Only a change from the enabled fill is required; the disabled colour itself is left open.
    QVERIFY(QColor(leftMiddle(button, 3)) != m_theme.scheme().primary);
}

void ThemeTest::outlinedButton() {
    auto* button = new QPushButton(QStringLiteral("취소"));
    button->setProperty("variant", QStringLiteral("outlined"));
    m_layout->addWidget(button);
    m_page->show();
    QCOMPARE(topMiddle(button, 0), Greys::shade300);
    // Inside the border the page colour must show, whether the button paints it or is transparent,
    // because the sample comes from the window.
    QCOMPARE(QColor(leftMiddle(button, 4)), QColor(0xFFFAF8F5));
    QCOMPARE(button->font().pixelSize(), 15);
}

void ThemeTest::textInputFocusBorder() {
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    m_layout->addWidget(first);
    m_layout->addWidget(second);
    m_page->show();
    // Qt gives keyboard focus only within an active window, so hasFocus() could not become true
    // before this.
    QVERIFY(QTest::qWaitForWindowActive(m_page));
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    // The unfocused input has a one-pixel border: grey in row 0, white from row 1. The focused one
    // has brand colour in rows 0 and 1 and white in row 2, so its border is two pixels thick.
    QCOMPARE(topMiddle(first, 0), Greys::shade300);
    QCOMPARE(topMiddle(first, 1), 0xFFFFFFFFu);
    QCOMPARE(topMiddle(second, 0), Theme::brandColor);
    QCOMPARE(topMiddle(second, 1), Theme::brandColor);
    QCOMPARE(topMiddle(second, 2), 0xFFFFFFFFu);
}

void ThemeTest::invalidTextInputShowsErrorBorder() {
    auto* input = new QLineEdit;
    input->setProperty("invalid", true);
    m_layout->addWidget(input);
    m_page->show();
    QCOMPARE(QColor(topMiddle(input, 0)), m_theme.scheme().error);
}

void ThemeTest::cardAndDivider() {
    auto* card = new QFrame;
    card->setProperty("role", QStringLiteral("card"));
    card->setFixedHeight(100);
    QFrame* line = Theme::divider(Qt::Horizontal);
    m_layout->addWidget(card);
    m_layout->addWidget(line);
    m_page->show();
    QCOMPARE(topMiddle(card, 0), Greys::shade200);
    QCOMPARE(topMiddle(card, 1), 0xFFFFFFFFu);
    QCOMPARE(line->height(), 1);
    // An inset of half the width samples the middle of the line. Its height is 1, so height / 2
    // gives row 0, the only row there is.
    QCOMPARE(leftMiddle(line, line->width() / 2), Greys::shade200);
}

void ThemeTest::labelRoles() {
    auto* title = new QLabel(QStringLiteral("회원검색"));
    title->setProperty("role", QStringLiteral("appBarTitle"));
    auto* error = new QLabel(QStringLiteral("오류"));
    error->setProperty("role", QStringLiteral("errorText"));
    m_layout->addWidget(title);
    m_layout->addWidget(error);
    // Style sheet fonts and colours reach a widget when it is polished, at the latest on being
    // shown, so they are read after this call.
    m_page->show();
    QCOMPARE(title->font().pixelSize(), 20);
    QCOMPARE(title->font().weight(), QFont::DemiBold);
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0xFF1A1A1A));
    QCOMPARE(error->palette().color(QPalette::WindowText), m_theme.scheme().error);
}

void ThemeTest::setPropertyRestylesShownWidget() {
    auto* button = new QPushButton(QStringLiteral("확인"));
    button->setProperty("variant", QStringLiteral("outlined"));
    m_layout->addWidget(button);
    m_page->show();
    QVERIFY(QColor(leftMiddle(button, 3)) != m_theme.scheme().primary);
    // Qt does not re-evaluate property selectors when a dynamic property changes on a widget
    // already polished. The theme's own setter has to restyle it, and the same pixel turning to
    // the primary colour proves that it did.
    Theme::setProperty(button, "variant", QStringLiteral("filled"));
    QCOMPARE(QColor(leftMiddle(button, 3)), m_theme.scheme().primary);
}

STAMPDESK_TEST_MAIN(ThemeTest)
#include "tst_theme.moc"
