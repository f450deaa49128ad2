#include "app/core/ports/version_query.h"

#include "support/test_main.h"

#include <QObject>

#include <stdexcept>

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

class TestVersionQuery : public QObject {
    Q_OBJECT
private slots:
    void cutAtBuild_data() {
        QTest::addColumn<OptionalText>("answer");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("with build") << OptionalText("2.0.1+2") << OptionalText("2.0.1");
        QTest::newRow("without build") << OptionalText("2.0.1") << OptionalText("2.0.1");
        QTest::newRow("only the first plus") << OptionalText("2.0.1+2+x") << OptionalText("2.0.1");
        QTest::newRow("empty") << OptionalText("") << OptionalText();
        QTest::newRow("only a build") << OptionalText("+2") << OptionalText();
        QTest::newRow("no answer") << OptionalText() << OptionalText();
    }
    void cutAtBuild() {
        QFETCH(OptionalText, answer);
        QFETCH(OptionalText, expected);
        VersionQuery query([answer] { return answer; });
        QCOMPARE(query.version(), expected);
    }

    void failingSourceGivesNothing() {
        VersionQuery query([]() -> OptionalText { throw std::runtime_error("no version resource"); });
        QCOMPARE(query.version(), OptionalText());
    }

    void answerIsAskedForOnce() {
        int asked = 0;
        VersionQuery query([&asked] {
            ++asked;
            return OptionalText("2.0.1+2");
        });
        QCOMPARE(query.version(), OptionalText("2.0.1"));
        QCOMPARE(query.version(), OptionalText("2.0.1"));
        QCOMPARE(asked, 1);
    }

    void failureIsNotRemembered() {
        int asked = 0;
        VersionQuery query([&asked]() -> OptionalText {
            if (++asked == 1) {
                return std::nullopt;
            }
            return QStringLiteral("2.0.1+2");
        });
        QCOMPARE(query.version(), OptionalText());
        QCOMPARE(query.version(), OptionalText("2.0.1"));
        QCOMPARE(query.version(), OptionalText("2.0.1"));
        QCOMPARE(asked, 2);
    }

    void builtInVersionIsTheProductVersion() {
#ifdef Q_OS_WIN
        QSKIP("Only stampdesk.exe carries the version resource, not the test programs");
#endif
        QCOMPARE(VersionQuery().version(),
                 OptionalText(QString(STAMPDESK_PRODUCT_VERSION).section('+', 0, 0)));
        QVERIFY(!VersionQuery().version()->isEmpty());
    }
};

STAMPDESK_TEST_MAIN(TestVersionQuery)
#include "test_version_query.moc"
