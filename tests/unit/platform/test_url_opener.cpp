#include "app/platform/url_opener.h"

#include "support/test_main.h"

#include <QObject>

class TestUrlOpener : public QObject {
    Q_OBJECT
private slots:
    void canOpen_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("https") << "https://example.com/stampdesk/setup.exe" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.COM/x" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("relative") << "download/setup.exe" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("other scheme") << "ftp://example.com/setup.exe" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }
    void canOpen() {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        DesktopUrlOpener opener;
        QCOMPARE(opener.canOpen(QUrl(address)), expected);
    }

    void refusedAddressIsNotOpened() {
        DesktopUrlOpener opener;
        QVERIFY(!opener.open(QUrl(QStringLiteral("file:///etc/passwd"))));
    }
};

STAMPDESK_TEST_MAIN(TestUrlOpener)
#include "test_url_opener.moc"
