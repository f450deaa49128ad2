/*
 * Checks how a component is scaled down to the room it gets: first the bare shrinkFactor()
 * calculation, then ShrinkToFit inside a real layout, and last the size hints it reports to
 * layouts. A probe with a fixed natural size of 200 x 100 records the scale it is given, so the
 * expected geometry can be worked out by hand.
 */
#include "toolkit/shrink_to_fit.h"

#include "support/test_main.h"

#include <QVBoxLayout>

namespace {

// Records the scale it is given, as a component that supports shrinking would apply it.
class Probe : public QWidget, public Shrinkable {
public:
    QSize naturalSize() const override { return {200, 100}; }
    void setScale(qreal scale) override { lastScale = scale; }
    // Starts at 0, which no test expects, so a match proves that setScale was called.
    qreal lastScale = 0;
};

} // namespace

class ShrinkToFitTest : public QObject {
    Q_OBJECT

private slots:
    // The factor is the smaller of the two ratios, at most 1 and at least 0.01. For 200 x 100 in
    // 150 x 50 the ratios are 0.75 and 0.5, so the result is 0.5.
    void factor_data() {
        QTest::addColumn<QSizeF>("natural");
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<qreal>("factor");
        QTest::newRow("room to spare: never grows") << QSizeF(232, 256) << QSizeF(800, 600) << 1.0;
        QTest::newRow("exactly its size") << QSizeF(232, 256) << QSizeF(232, 256) << 1.0;
        QTest::newRow("half the width") << QSizeF(232, 256) << QSizeF(116, 600) << 0.5;
        QTest::newRow("the tighter axis wins") << QSizeF(200, 100) << QSizeF(150, 50) << 0.5;
        QTest::newRow("nothing given: a sliver, not zero") << QSizeF(200, 100) << QSizeF(0, 0) << 0.01;
    }
    void factor() {
        QFETCH(QSizeF, natural);
        QFETCH(QSizeF, available);
        QFETCH(qreal, factor);
        QCOMPARE(shrinkFactor(natural, available), factor);
    }

    void shrinksWithTheWidthTheLayoutGives_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("placed");
        // In 500 pixels the probe keeps its 200 and starts at 500 - 200 = 300. In 100 pixels the
        // scale is 100 / 200 = 0.5, so the height falls to 50.
        QTest::newRow("wide column: natural size, right-aligned") << 500 << 1.0 << QRect(300, 0, 200, 100);
        QTest::newRow("narrow column: half size, height follows") << 100 << 0.5 << QRect(0, 0, 100, 50);
    }
    void shrinksWithTheWidthTheLayoutGives() {
        QFETCH(int, width);
        QFETCH(qreal, scale);
        QFETCH(QRect, placed);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        // Without margins the wrapper gets the full width of the column, which the expected
        // rectangles assume.
        layout->setContentsMargins(0, 0, 0, 0);
        auto* probe = new Probe;
        auto* fit = new ShrinkToFit(probe, Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(fit);
        // Takes up the rest of the 400 pixels, so that the wrapper gets no more height than its
        // width calls for.
        layout->addStretch();
        column.resize(width, 400);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));

        QCOMPARE(fit->scale(), scale);
        QCOMPARE(probe->lastScale, scale);
        QCOMPARE(fit->height(), placed.height());
        QCOMPARE(probe->geometry(), placed);
    }

    void naturalSizeAndHeightForWidth() {
        auto* probe = new Probe;
        ShrinkToFit fit(probe);
        QCOMPARE(fit.sizeHint(), QSize(200, 100));
        QVERIFY(fit.hasHeightForWidth());
        QCOMPARE(fit.heightForWidth(400), 100);
        // 150 / 200 is 0.75, which makes the height 75; at 400 the factor stays at 1.
        QCOMPARE(fit.heightForWidth(150), 75);
        // A zero minimum lets a layout go below the natural size; otherwise the column could not
        // become narrower than 200 and nothing would shrink.
        QCOMPARE(fit.minimumSizeHint(), QSize(0, 0));
    }
};

STAMPDESK_TEST_MAIN(ShrinkToFitTest)
#include "tst_shrink_to_fit.moc"
