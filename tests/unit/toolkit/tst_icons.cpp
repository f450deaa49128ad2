/*
 * Draws icons by name and judges them by their pixels: colour, coverage, size and opacity. The
 * font has to be registered before anything is drawn, which is why that happens in initTestCase(),
 * the slot Qt Test runs ahead of all others. The tests also fix how the lookups behave for odd
 * names: an outlined icon may exist without a code point of its own, and an unknown name gives a
 * blank picture of the requested size along with a warning.
 */
#include "toolkit/icons.h"

#include "support/image_pixels.h"
#include "support/test_main.h"

#include <QImage>
#include <QLabel>
#include <QObject>

namespace {

// Counts faint edge pixels too, so a result of 0 means the image is fully transparent.
int visiblePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void knownNamesRenderInTheirColour_data();
    void knownNamesRenderInTheirColour();
    void outlinedIsHollowFilledGlyph();
    void unknownNameGivesEmptyResults();
    void pixmapFollowsDevicePixelRatio();
    void iconDimsDisabledMode();
    void labelTakesIconSize();
};

void IconsTest::initTestCase() {
    // A failure here makes Qt Test skip the remaining tests, which would otherwise report missing
    // glyphs one by one.
    QVERIFY(Icons::registerFont());
}

void IconsTest::knownNamesRenderInTheirColour_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"home", "home_outlined", "search", "person_add", "person_add_outlined", "person_outline",
          "lock_outline", "logout", "store", "storefront", "person_add_alt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void IconsTest::knownNamesRenderInTheirColour() {
    QFETCH(QString, name);
    QVERIFY(Icons::contains(name));
    const QRgb color = 0xFF043F87;
    const QPixmap pixmap = Icons::pixmap(name, QColor(color), 24, 1.0);
    QCOMPARE(pixmap.size(), QSize(24, 24));
    // This format does not premultiply the colour with alpha, so pixels can be compared with the
    // requested value directly.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Without this lower limit the loop below would pass on a blank image, because it looks only
    // at opaque pixels.
    QVERIFY2(pixelsOf(image, color) >= 10, qPrintable(QString::number(pixelsOf(image, color))));
    // Nothing but the requested colour, at full or partial coverage.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Edge pixels are partly transparent, and their colour may be off by rounding, so only
            // those with alpha 255 have to match exactly.
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                QCOMPARE(pixel, color);
        }
}

void IconsTest::outlinedIsHollowFilledGlyph() {
    // Both are drawn at the same size and ratio, so equal coordinates mean the same spot of the
    // glyph.
    const QImage filled = Icons::pixmap("person_add", Qt::black, 48, 1.0).toImage();
    const QImage outlined = Icons::pixmap("person_add_outlined", Qt::black, 48, 1.0).toImage();
    int hollowed = 0;
    for (int y = 0; y < filled.height(); ++y)
        for (int x = 0; x < filled.width(); ++x) {
            const int inFilled = qAlpha(filled.pixel(x, y));
            const int inOutlined = qAlpha(outlined.pixel(x, y));
            // The outline may not reach beyond the filled shape. Any coverage in the filled image
            // is enough, since its edge may be only partly covered at that point.
            if (inOutlined == 255)
                QVERIFY2(inFilled > 0, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            // Counts spots that are solid in the filled icon and empty in the outlined one. At
            // least 20 of them are needed, so the same glyph drawn twice fails.
            hollowed += inFilled == 255 && inOutlined == 0 ? 1 : 0;
        }
    QVERIFY(visiblePixels(outlined) > 0);
    QVERIFY2(hollowed >= 20, qPrintable(QString::number(hollowed)));
    QCOMPARE(Icons::codepoint("home"), std::optional<char32_t>(0xe88a));
    // The name is known to Icons::contains() but has no code point, so code that needs a picture
    // must not take a missing code point for a missing icon.
    QVERIFY(!Icons::codepoint("home_outlined"));
}

void IconsTest::unknownNameGivesEmptyResults() {
    // Has to come before the call that logs the warning. If the message never arrives, Qt Test
    // fails the case, so the warning itself is tested too.
    QTest::ignoreMessage(QtWarningMsg, "Icons: no icon named \"no_such_icon\"");
    QVERIFY(!Icons::contains("no_such_icon"));
    QVERIFY(Icons::icon("no_such_icon", Qt::black).isNull());
    const QPixmap pixmap = Icons::pixmap("no_such_icon", Qt::black, 24, 1.0);
    // The blank pixmap keeps the requested size, so a layout that relies on it does not shift.
    QCOMPARE(pixmap.size(), QSize(24, 24));
    QCOMPARE(visiblePixels(pixmap.toImage()), 0);
    QTest::ignoreMessage(QtWarningMsg, "Icons: no icon named \"\"");
    QCOMPARE(visiblePixels(Icons::pixmap("", Qt::black, 16, 1.0).toImage()), 0);
}

void IconsTest::pixmapFollowsDevicePixelRatio() {
    const QPixmap pixmap = Icons::pixmap("search", Qt::black, 24, 2.0);
    // 24 logical pixels at a ratio of 2.0 make 48 device pixels; the logical size below stays 24.
    QCOMPARE(pixmap.size(), QSize(48, 48));
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(24, 24));
}

void IconsTest::iconDimsDisabledMode() {
    const QIcon icon = Icons::icon("logout", QColor(0xFF757575), 24);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(24, 24)});
    const QImage normal = icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // The icon is listed at 24 but is delivered at 32. A QIcon filled with a ready 24-pixel pixmap
    // would not be scaled up on request.
    QCOMPARE(normal.size(), QSize(32, 32));
    QVERIFY(pixelsOf(normal, 0xFF757575) > 0);
    const QImage disabled =
        icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    int maxAlpha = 0;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            maxAlpha = std::max(maxAlpha, qAlpha(disabled.pixel(x, y)));
    // The first check shows that something was drawn at all; the second keeps the strongest pixel
    // at or below 100 of 255, about 39 percent opacity.
    QVERIFY(maxAlpha > 0);
    QVERIFY(maxAlpha <= 100);
}

void IconsTest::labelTakesIconSize() {
    // The label is made without a parent widget, so nothing else deletes it and the test has to
    // own it.
    std::unique_ptr<QLabel> label(Icons::label("store", Qt::black, 20));
    QCOMPARE(label->size(), QSize(20, 20));
    QVERIFY(visiblePixels(label->pixmap().toImage()) > 0);
}

STAMPDESK_TEST_MAIN(IconsTest)
#include "tst_icons.moc"
