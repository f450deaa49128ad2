#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"
#include "app/core/model/text_members.h"
#include "support/test_main.h"

namespace {

QByteArray arrays(std::size_t depth) {
    const auto count = static_cast<qsizetype>(depth);
    return QByteArray(count, '[') + QByteArray(count, ']');
}

// Objects and arrays taking turns: {"a":[{"a":[...]}]}.
QByteArray mixed(std::size_t depth) {
    QByteArray open;
    QByteArray close;
    for (std::size_t level = 0; level < depth; ++level) {
        open += level % 2 == 0 ? "{\"a\":" : "[";
        close.prepend(level % 2 == 0 ? "}" : "]");
    }
    return open + "1" + close;
}

} // namespace

class TestBoundedJson : public QObject {
    Q_OBJECT

private slots:
    void depth_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("refused");

        const std::size_t bound = BoundedJson::maxDepth;
        QTest::newRow("a number alone") << QByteArray("1") << false;
        QTest::newRow("arrays to the bound") << arrays(bound) << false;
        QTest::newRow("arrays one past the bound") << arrays(bound + 1) << true;
        QTest::newRow("objects and arrays to the bound") << mixed(bound) << false;
        QTest::newRow("objects and arrays one past the bound") << mixed(bound + 1) << true;
        // Depth is counted down again as values close: siblings at the bound are not deeper.
        QTest::newRow("two branches each to the bound")
            << "[" + arrays(bound - 1) + "," + arrays(bound - 1) + "]" << false;
        QTest::newRow("many shallow siblings") << "[" + QByteArray("[1],").repeated(5000) + "[]]" << false;
    }
    // The tree and the answer readers, which count the levels as they walk, refuse the same
    // documents (a reader walks a root it does not take too, before refusing it for its type).
    void depth() {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
        const auto readerOutcome = [&text]() -> QString {
            try {
                TextMembers(JsonBytes::copyOf(text), {},
                            [](const char*) { return std::string("not taken"); });
                return QStringLiteral("read");
            } catch (const ParseError& error) {
                return QString::fromUtf8(error.what());
            }
        };
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(ParseError, BoundedJson::parse(view));
            QCOMPARE(readerOutcome(), QStringLiteral("the JSON nests deeper than 64 levels"));
        } else {
            QVERIFY(BoundedJson::parse(view) == nlohmann::json::parse(view));
            QVERIFY2(QStringList({"read", "not taken"}).contains(readerOutcome()),
                     qPrintable(readerOutcome()));
        }
    }

    void invalidJsonIsAParseError() {
        QVERIFY_THROWS_EXCEPTION(ParseError, BoundedJson::parse(std::string_view(R"({"a":)")));
    }
};

STAMPDESK_TEST_MAIN(TestBoundedJson)
#include "test_bounded_json.moc"
