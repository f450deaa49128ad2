/*
 * Checks the text of the console line written for a request, given hostile or unusual methods and
 * paths. Each data row pairs a method and path with the exact line expected, and one test function
 * compares them using a fixed status of 200 and a duration of 3 ms.
 */
#include "backoffice/console_output.h"

#include "support/test_main.h"

#include <QTest>

class ConsoleOutputTest : public QObject {
    Q_OBJECT

private slots:
    // Method and path come from the client: whatever they hold, one request makes one line whose four fields
    // stay apart.
    void aRequestLineCannotBeForgedOrBroken_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "POST"
                               << "/api/Member/SearchMember"
                               << "POST /api/Member/SearchMember 200 3 ms";
        // Spaces inside the path become \x20, so the forged status and time cannot pass for fields
        // of their own.
        QTest::newRow("line end and a forged line")
            << "GET" << QStringLiteral("/api/\r\nPOST /api/Auth/GetToken 200 412 ms")
            << R"(GET /api/\x0d\x0aPOST\x20/api/Auth/GetToken\x20200\x20412\x20ms 200 3 ms)";
        QTest::newRow("terminal escape")
            << "GET" << QStringLiteral("/api/\x1b[2J") << R"(GET /api/\x1b[2J 200 3 ms)";
        // The length of 7 is needed because the NUL would otherwise end the text after "/a".
        QTest::newRow("nul, tab and delete")
            << "GET" << QString::fromLatin1("/a\0b\tc\x7f", 7) << R"(GET /a\x00b\x09c\x7f 200 3 ms)";
        QTest::newRow("next line (C1)") << "GET" << QStringLiteral("/a\u0085b") << R"(GET /a\x85b 200 3 ms)";
        QTest::newRow("line and paragraph separators")
            << "GET" << QStringLiteral("/a\u2028b\u2029c") << R"(GET /a\u2028b\u2029c 200 3 ms)";
        QTest::newRow("right-to-left override")
            << "GET" << QStringLiteral("/a\u202eb") << R"(GET /a\u202eb 200 3 ms)";
        // A backslash is escaped too, so that no path can pass for an escape.
        QTest::newRow("backslash") << "GET" << QStringLiteral("/a\\x0ab") << R"(GET /a\x5cx0ab 200 3 ms)";
        QTest::newRow("Korean text stays")
            << "GET" << QStringLiteral("/회원") << QStringLiteral("GET /회원 200 3 ms");
        QTest::newRow("method") << QStringLiteral("GET\n/x") << "/"
                                << R"(GET\x0a/x / 200 3 ms)";
        // QString holds this character as two surrogates, yet one escape with eight digits is
        // expected, so the pair must be joined before escaping.
        QTest::newRow("invisible tag character")
            << "GET" << QString::fromUcs4(U"/a\U000E0041b") << R"(GET /a\U000e0041b 200 3 ms)";
    }

    void aRequestLineCannotBeForgedOrBroken() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, line);
        QCOMPARE(ConsoleOutput::requestLine(method, path, 200, 3), line);
    }
};

STAMPDESK_TEST_MAIN(ConsoleOutputTest)
#include "console_output_test.moc"
