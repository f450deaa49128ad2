#include "app/core/rules/version_comparison.h"

#include "support/test_main.h"

#include <QObject>

using VersionNumbers = std::optional<std::array<int, 3>>;
Q_DECLARE_METATYPE(VersionNumbers)

class TestVersionComparison : public QObject {
    Q_OBJECT

private slots:
    void parseVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<VersionNumbers>("expected");
        const VersionNumbers none;

        QTest::newRow("three parts") << "2.0.1" << VersionNumbers({2, 0, 1});
        QTest::newRow("several digits") << "10.20.300" << VersionNumbers({10, 20, 300});
        QTest::newRow("leading zero") << "2.0.01" << VersionNumbers({2, 0, 1});
        QTest::newRow("largest int") << "2147483647.0.0" << VersionNumbers({2147483647, 0, 0});
        QTest::newRow("too large for an int") << "2147483648.0.0" << none;
        QTest::newRow("two parts") << "2.0" << none;
        QTest::newRow("four parts") << "2.0.1.4" << none;
        QTest::newRow("build suffix") << "2.0.1+2" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("empty part") << "2..1" << none;
        QTest::newRow("trailing dot") << "2.0." << none;
        QTest::newRow("letters") << "2.0.a" << none;
        QTest::newRow("v prefix") << "v2.0.1" << none;
        QTest::newRow("plus sign") << "+2.0.1" << none;
        QTest::newRow("minus sign") << "2.-1.0" << none;
        QTest::newRow("blank around a part") << "2. 0.1" << none;
        QTest::newRow("trailing blank") << "2.0.1 " << none;
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("2.0.\u0661") << none;
        QTest::newRow("full-width digits") << QString::fromUtf8("2.0.\uFF11") << none;
    }
    void parseVersion() {
        QFETCH(QString, version);
        QFETCH(VersionNumbers, expected);
        QCOMPARE(::parseVersion(version), expected);
    }

    void isUpToDate_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<bool>("expected");

        QTest::newRow("older patch") << "2.0.1"
                                     << "2.0.2" << false;
        QTest::newRow("equal") << "2.0.1"
                               << "2.0.1" << true;
        QTest::newRow("newer minor, older patch") << "2.1.0"
                                                  << "2.0.9" << true;
        QTest::newRow("numbers, not text") << "2.0.10"
                                           << "2.0.9" << true;
        QTest::newRow("older by number, newer by text") << "2.0.9"
                                                        << "2.0.10" << false;
        QTest::newRow("older major") << "1.9.9"
                                     << "2.0.0" << false;
        QTest::newRow("older minor") << "2.0.9"
                                     << "2.1.0" << false;
        QTest::newRow("newer major") << "3.0.0"
                                     << "2.9.9" << true;
        QTest::newRow("current with build suffix") << "2.0.1+2"
                                                   << "2.0.2" << true;
        QTest::newRow("latest with build suffix") << "2.0.1"
                                                  << "2.0.2+1" << true;
        QTest::newRow("latest two parts") << "2.0.1"
                                          << "2.1" << true;
        QTest::newRow("latest four parts") << "2.0.1"
                                           << "2.0.1.4" << true;
        QTest::newRow("latest empty") << "2.0.1"
                                      << "" << true;
        QTest::newRow("current empty") << ""
                                       << "2.0.2" << true;
        QTest::newRow("latest not numeric") << "2.0.1"
                                            << "2.0.x" << true;
    }
    void isUpToDate() {
        QFETCH(QString, current);
        QFETCH(QString, latest);
        QFETCH(bool, expected);
        QCOMPARE(::isUpToDate(current, latest), expected);
    }
};

STAMPDESK_TEST_MAIN(TestVersionComparison)
#include "test_version_comparison.moc"
