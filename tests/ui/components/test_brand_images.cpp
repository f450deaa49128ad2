#include "app/ui/components/brand_images.h"
#include "support/test_main.h"

#include <QImage>
#include <QObject>

#include <cstdlib>

namespace {

// Opaque pixels in the brand's blue, give or take what scaling does to an edge.
int brandPixels(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qAlpha(pixel) == 255 && std::abs(qRed(pixel) - 0x04) < 8 &&
                             std::abs(qGreen(pixel) - 0x3F) < 8 && std::abs(qBlue(pixel) - 0x87) < 8
                         ? 1
                         : 0;
        }
    }
    return count;
}

} // namespace

class TestBrandImages : public QObject {
    Q_OBJECT
private slots:
    // The sizes the screens ask for come from the half-size images, larger ones from the full-size
    // ones: either way a picture of the size asked for.
    void imagesOfEverySize_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("home shell") << 32;
        QTest::newRow("login screen") << 56;
        QTest::newRow("beyond the half-size image") << 150;
    }
    void imagesOfEverySize() {
        QFETCH(int, size);
        const QPixmap mark = BrandImages::mark(size);
        QCOMPARE(mark.size(), QSize(size, size));
        QVERIFY(brandPixels(mark) > size * size / 3);

        const int height = size / 2;
        const QPixmap logo = BrandImages::logo(height);
        QCOMPARE(logo.height(), height);
        // The wordmark is nine times as wide as it is high.
        QVERIFY2(logo.width() > height * 8 && logo.width() < height * 10,
                 qPrintable(QString::number(logo.width())));
        QVERIFY(brandPixels(logo) > height * 4);
    }
};

STAMPDESK_APP_TEST_MAIN(TestBrandImages)
#include "test_brand_images.moc"
