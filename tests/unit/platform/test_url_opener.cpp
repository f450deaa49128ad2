#include "app/platform/desktop_url_opener.h"

#include "app/core/support_log/diagnostics.h"
#include "app/core/support_log/log_file.h"
#include "support/diagnostic_capture.h"
#include "support/test_main.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

class TestUrlOpener : public QObject {
    Q_OBJECT
private slots:
    void canOpen_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("expected");
        QTest::newRow("https") << "https://example.com/stampdesk/setup.exe" << true;
        QTest::newRow("https with port and query") << "https://example.com:8443/setup.exe?v=2.0.2" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.COM/x" << true;
        QTest::newRow("http on 127.0.0.1") << "http://127.0.0.1:18080/setup.exe" << true;
        QTest::newRow("http on 127.0.0.0/8") << "http://127.1.2.3/setup.exe" << true;
        QTest::newRow("http on localhost") << "http://localhost:18080/setup.exe" << true;
        QTest::newRow("http on LOCALHOST") << "HTTP://LOCALHOST/setup.exe" << true;
        QTest::newRow("http on ::1") << "http://[::1]:18080/setup.exe" << true;
        QTest::newRow("http elsewhere") << "http://example.com" << false;
        QTest::newRow("http on a LAN address") << "http://192.168.0.10/setup.exe" << false;
        QTest::newRow("http on a look-alike host") << "http://127.0.0.1.example.com/setup.exe" << false;
        QTest::newRow("http on localhost subdomain") << "http://localhost.example.com/setup.exe" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no host") << "https://" << false;
        // Without the slashes QUrl takes example.com as part of the path, so the scheme is right
        // but the host is empty.
        QTest::newRow("https without slashes") << "https:example.com/setup.exe" << false;
        QTest::newRow("relative") << "download/setup.exe" << false;
        QTest::newRow("scheme-relative") << "//example.com/setup.exe" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file on a share") << "file://server/share/setup.exe" << false;
        QTest::newRow("other scheme") << "ftp://example.com/setup.exe" << false;
        QTest::newRow("share") << "smb://example.com/share/setup.exe" << false;
        // A host alone is not enough; the scheme must be one of the two accepted.
        QTest::newRow("custom scheme with a host") << "stampdesk://example.com/update" << false;
        QTest::newRow("protocol handler") << "ms-settings:windowsupdate" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        // This row and the next cannot be parsed, so canOpen receives an invalid QUrl.
        QTest::newRow("blank in the host") << "https://exa mple.com/setup.exe" << false;
        QTest::newRow("unclosed IPv6 host") << "http://[::1/setup.exe" << false;
    }
    void canOpen() {
        QFETCH(QString, address);
        QFETCH(bool, expected);
        DesktopUrlOpener opener;
        QCOMPARE(opener.canOpen(QUrl(address)), expected);
    }

    void refusedAddressIsNotOpened() {
        DiagnosticCapture diagnostics;
        DesktopUrlOpener opener;
        QVERIFY(!opener.open(QUrl(QStringLiteral("file:///etc/passwd"))));
        QCOMPARE(diagnostics.lines(), QStringList());
    }

    // No application takes the address (the offscreen platform opens none): the press shows nothing, and
    // Qt's reason, which would go to standard error alone, is a diagnostic line in the log file too.
    void addressNobodyOpensIsLogged() {
        QTemporaryDir root;
        DiagnosticCapture diagnostics;
        QString path;
        {
            DiagnosticLogFile logFile(root.filePath(QStringLiteral("logs")));
            path = logFile.file().filePath();
            DesktopUrlOpener opener;
            QVERIFY(!opener.open(QUrl(QStringLiteral("https://example.com/stampdesk/setup.exe"))));
        }
        const QString expected = QStringLiteral("DesktopUrlOpener.open error: This plugin does not support "
                                                "QPlatformServices::openUrl() for "
                                                "'https://example.com/stampdesk/setup.exe'.");
        QCOMPARE(diagnostics.lines(), QStringList{expected});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(file.readAll()).contains(expected), qPrintable(path));
    }
};

STAMPDESK_TEST_MAIN(TestUrlOpener)
#include "test_url_opener.moc"
