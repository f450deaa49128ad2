#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"
#include "support/test_main.h"

namespace {

// A reader that accepts whatever it is given, so that only the guard in front of it can refuse.
class AcceptingReader : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
};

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
    // The tree and a reader behind the guard refuse the same documents.
    void depth() {
        QFETCH(QByteArray, text);
        QFETCH(bool, refused);
        const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));

        AcceptingReader reader;
        BoundedJson::DepthGuard guard(reader);
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(ParseError, BoundedJson::parse(view));
            QVERIFY_THROWS_EXCEPTION(ParseError, nlohmann::json::sax_parse(view, &guard));
        } else {
            QVERIFY(BoundedJson::parse(view) == nlohmann::json::parse(view));
            QVERIFY(nlohmann::json::sax_parse(view, &guard));
        }
    }

    void invalidJsonIsAParseError() {
        QVERIFY_THROWS_EXCEPTION(ParseError, BoundedJson::parse(std::string_view(R"({"a":)")));
    }
};

STAMPDESK_TEST_MAIN(TestBoundedJson)
#include "test_bounded_json.moc"
