/*
 * Tests the colour code from the bottom up: first the conversion of a colour into hue, chroma and
 * tone, then the palettes that produce a colour for a wanted tone, and last the scheme that fills
 * its roles from one seed colour. Conversion is checked against reference numbers first because
 * the later tests use it to measure what palettes and schemes return. Those results are 8-bit
 * colours, so measured values are compared within a tolerance. Exact comparison is kept for the
 * reference scheme and for the copy with another surface.
 */
#include "toolkit/color_scheme.h"
#include "toolkit/hct.h"
#include "toolkit/tonal_palette.h"

#include "support/test_main.h"

#include <QObject>

#include <algorithm>
#include <cmath>

namespace {

using Role = QColor ColorScheme::*;

// Hue is an angle, so the distance is the shorter way round the circle. For 359 and 1 the plain
// difference is 358, and the smaller of 358 and 2 gives 2.
double hueDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

// Lets a pointer to a member of ColorScheme be stored in a table column, so that a row can name
// the role it checks.
Q_DECLARE_METATYPE(Role)

class ColorSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void hctOfKnownColours_data();
    void hctOfKnownColours();
    void tonesRoundTrip_data();
    void tonesRoundTrip();
    void greyHasNoChroma();
    void brandSeedGivesDarkBluePrimary();
    void rolesHaveTheirTones_data();
    void rolesHaveTheirTones();
    void blueSeedMatchesReferenceScheme();
    void withSurfaceReplacesOnlySurface();
};

// Reference values of CAM16 under the default sRGB viewing conditions.
void ColorSchemeTest::hctOfKnownColours_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    QTest::addColumn<double>("tone");
    QTest::newRow("red") << QColor(0xFFFF0000) << 27.408 << 113.357 << 53.237;
    QTest::newRow("green") << QColor(0xFF00FF00) << 142.139 << 108.410 << 87.737;
    QTest::newRow("blue") << QColor(0xFF0000FF) << 282.788 << 87.230 << 32.302;
    // White keeps a small chroma and so has a hue as well, while black is zero in all three
    // values.
    QTest::newRow("white") << QColor(0xFFFFFFFF) << 209.492 << 2.869 << 100.0;
    QTest::newRow("black") << QColor(0xFF000000) << 0.0 << 0.0 << 0.0;
}

void ColorSchemeTest::hctOfKnownColours() {
    QFETCH(QColor, color);
    QFETCH(double, hue);
    QFETCH(double, chroma);
    QFETCH(double, tone);
    const Hct hct = Hct::fromColor(color);
    // The reference values have three decimals, so a tolerance of 0.01 is wider than their
    // rounding. Hue goes through hueDistance() because a value just below 360 is close to 0.
    QVERIFY2(hueDistance(hct.hue(), hue) < 0.01, qPrintable(QString::number(hct.hue())));
    QVERIFY2(std::abs(hct.chroma() - chroma) < 0.01, qPrintable(QString::number(hct.chroma())));
    QVERIFY2(std::abs(hct.tone() - tone) < 0.01, qPrintable(QString::number(hct.tone())));
}

void ColorSchemeTest::tonesRoundTrip_data() {
    QTest::addColumn<double>("hue");
    QTest::addColumn<double>("chroma");
    // Six hues and three chromas make 18 rows, each of which walks through 21 tones.
    for (double hue : {0.0, 27.0, 110.0, 209.0, 265.5, 330.0})
        for (double chroma : {8.0, 36.0, 120.0})
            QTest::addRow("hue %g chroma %g", hue, chroma) << hue << chroma;
}

// Chroma 120 is beyond sRGB for every hue, so these rows also exercise the gamut-boundary search.
void ColorSchemeTest::tonesRoundTrip() {
    QFETCH(double, hue);
    QFETCH(double, chroma);
    const TonalPalette palette(hue, chroma);
    for (int tone = 0; tone <= 100; tone += 5) {
        const Hct hct = Hct::fromColor(palette.tone(tone));
        // Rounding to 8 bits per channel moves the tone a little, so it may come back less than
        // one step off.
        QVERIFY2(std::abs(hct.tone() - tone) < 1.0,
                 qPrintable(QStringLiteral("tone %1 came back as %2").arg(tone).arg(hct.tone())));
        // Only an upper limit, since a palette may have to give less chroma than asked where sRGB
        // has no such colour. The 2.0 leaves room for rounding.
        QVERIFY(hct.chroma() <= chroma + 2.0);
        // Near black, near white and at low chroma, one step in a single channel turns the hue by
        // many degrees. The hue is therefore checked only for tones 20 to 90 and chroma 36 or
        // more, which leaves out the rows with chroma 8.
        if (tone >= 20 && tone <= 90 && chroma >= 36.0)
            QVERIFY2(hueDistance(hct.hue(), hue) < 3.0,
                     qPrintable(QStringLiteral("tone %1 has hue %2").arg(tone).arg(hct.hue())));
    }
}

// CAM16 leaves greys a trace of chroma (white has 2.87), far below any colour a person calls coloured.
void ColorSchemeTest::greyHasNoChroma() {
    for (QRgb grey : {0xFF202020u, 0xFF808080u, 0xFFE0E0E0u})
        QVERIFY(Hct::fromColor(QColor(grey)).chroma() < 3.0);
    const TonalPalette palette = TonalPalette::fromColor(QColor(0xFF808080));
    for (int tone : {10, 40, 90}) {
        const QColor c = palette.tone(tone);
        // The gap between the strongest and the weakest channel measures the tint; a pure grey has
        // 0.
        QVERIFY(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) <= 3);
    }
}

void ColorSchemeTest::brandSeedGivesDarkBluePrimary() {
    const QColor seed(0xFF043F87);
    const QColor primary = ColorScheme::fromSeed(seed).primary;
    const Hct hct = Hct::fromColor(primary);
    // Hue is the only thing the primary colour takes from the seed here. Tone 40 and chroma 36 are
    // fixed targets, whatever the seed's own values are.
    QVERIFY2(hueDistance(hct.hue(), Hct::fromColor(seed).hue()) < 3.0,
             qPrintable(QString::number(hct.hue())));
    QVERIFY2(std::abs(hct.tone() - 40.0) <= 1.0, qPrintable(QString::number(hct.tone())));
    QVERIFY2(std::abs(hct.chroma() - 36.0) <= 1.0, qPrintable(QString::number(hct.chroma())));
    QVERIFY(primary.blue() > primary.red() && primary.blue() > primary.green());
    // QColor gives lightness from 0 to 255, so this asks for the darker half.
    QVERIFY(primary.lightness() < 128);
}

// Text roles sit far from the role they are drawn on: 100 on 40 for primary, 10 on 90 for its
// container and 10 on 98 for surface. Changing one tone of such a pair changes the contrast of the
// text.
void ColorSchemeTest::rolesHaveTheirTones_data() {
    QTest::addColumn<Role>("role");
    QTest::addColumn<double>("tone");
    QTest::newRow("primary") << &ColorScheme::primary << 40.0;
    QTest::newRow("onPrimary") << &ColorScheme::onPrimary << 100.0;
    QTest::newRow("primaryContainer") << &ColorScheme::primaryContainer << 90.0;
    QTest::newRow("onPrimaryContainer") << &ColorScheme::onPrimaryContainer << 10.0;
    QTest::newRow("secondary") << &ColorScheme::secondary << 40.0;
    QTest::newRow("tertiaryContainer") << &ColorScheme::tertiaryContainer << 90.0;
    QTest::newRow("error") << &ColorScheme::error << 40.0;
    QTest::newRow("onErrorContainer") << &ColorScheme::onErrorContainer << 10.0;
    QTest::newRow("surface") << &ColorScheme::surface << 98.0;
    QTest::newRow("onSurface") << &ColorScheme::onSurface << 10.0;
    QTest::newRow("surfaceVariant") << &ColorScheme::surfaceVariant << 90.0;
    QTest::newRow("onSurfaceVariant") << &ColorScheme::onSurfaceVariant << 30.0;
    QTest::newRow("outline") << &ColorScheme::outline << 50.0;
    QTest::newRow("outlineVariant") << &ColorScheme::outlineVariant << 80.0;
    QTest::newRow("inverseSurface") << &ColorScheme::inverseSurface << 20.0;
    QTest::newRow("inversePrimary") << &ColorScheme::inversePrimary << 80.0;
    QTest::newRow("scrim") << &ColorScheme::scrim << 0.0;
}

void ColorSchemeTest::rolesHaveTheirTones() {
    QFETCH(Role, role);
    QFETCH(double, tone);
    const ColorScheme scheme = ColorScheme::fromSeed(QColor(0xFF043F87));
    // Reads the member that the row points to, then measures its tone from the finished colour.
    const double actual = Hct::fromColor(scheme.*role).tone();
    QVERIFY2(std::abs(actual - tone) <= 1.0, qPrintable(QString::number(actual)));
}

// The published light tonal-spot scheme of pure blue.
void ColorSchemeTest::blueSeedMatchesReferenceScheme() {
    // These comparisons have no tolerance, so a change of rounding anywhere between seed and role
    // can fail this test while the others still pass.
    const ColorScheme scheme = ColorScheme::fromSeed(QColor(0xFF0000FF));
    QCOMPARE(scheme.primary, QColor(0xFF555992));
    QCOMPARE(scheme.primaryContainer, QColor(0xFFE0E0FF));
    QCOMPARE(scheme.onPrimaryContainer, QColor(0xFF11144B));
    QCOMPARE(scheme.surface, QColor(0xFFFBF8FF));
    QCOMPARE(scheme.onSurface, QColor(0xFF1B1B21));
    // Red although the seed is blue: the error colour does not follow the hue of the seed.
    QCOMPARE(scheme.error, QColor(0xFFBA1A1A));
    QCOMPARE(scheme.surfaceTint, scheme.primary);
}

void ColorSchemeTest::withSurfaceReplacesOnlySurface() {
    const ColorScheme scheme = ColorScheme::fromSeed(QColor(0xFF043F87));
    const ColorScheme warm = scheme.withSurface(QColor(0xFFFAF8F5));
    QCOMPARE(warm.surface, QColor(0xFFFAF8F5));
    // The original must keep its own surface, which shows that withSurface() returns a changed
    // copy.
    QVERIFY(scheme.surface != warm.surface);
    QCOMPARE(warm.primary, scheme.primary);
    QCOMPARE(warm.onSurface, scheme.onSurface);
    // The containers are not derived again from the new surface, so a caller that wants them to
    // match has to set them itself.
    QCOMPARE(warm.surfaceContainer, scheme.surfaceContainer);
}

STAMPDESK_TEST_MAIN(ColorSchemeTest)
#include "tst_color_scheme.moc"
