#include "app/core/model/bounded_json.h"
#include "app/core/model/member_answers.h"
#include "app/core/model/member_detail.h"
#include "app/core/model/member_info.h"
#include "app/core/model/parse_error.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// The records in a compact text form, so a table row can state what a body converts to.
QString describe(const QList<MemberInfo>& members) {
    QStringList rows;
    for (const MemberInfo& member : members) {
        rows << member.cell + u'/' + member.mbrSn;
    }
    return rows.join(u';');
}

QString describe(const MemberDetail& detail) {
    QStringList stamps;
    for (const StampInfo& s : detail.stampLists) {
        stamps << QStringList{s.stpConfNo, s.ordNo, QString::number(s.reqStp), s.cnclYn, s.memo, s.regDtime}
                      .join(u'|');
    }
    QStringList coupons;
    for (const CouponInfo& c : detail.couponLists) {
        coupons << QStringList{c.cpnNo,     c.avalTermEndDt, c.cpnStat, c.cpnNm,
                               c.ifCpnMemo, c.icCpnMemo,     c.confNo,  c.confDtime}
                       .join(u'|');
    }
    return QStringLiteral("%1/%2 [%3] [%4]")
        .arg(detail.stampCount)
        .arg(detail.couponCount)
        .arg(stamps.join(u';'), coupons.join(u';'));
}

const char* const fault = "FAULT";

// The detail as the member service reads an answer: straight from its bytes into the records.
MemberDetail readDetail(const QByteArray& body) {
    return readMemberDetail(JsonBytes::copyOf(body));
}

// The detail from the whole tree, parsed as every answer is.
MemberDetail treeDetail(const QByteArray& body) {
    return MemberDetail::fromJson(
        BoundedJson::parse(std::string_view(body.constData(), static_cast<std::size_t>(body.size()))));
}

QByteArray arrays(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// describe() of what `read` gives, or FAULT when it throws ParseError: a row's outcome either way,
// without an exception ending the whole table.
template <typename Read> QString outcomeOf(Read read) {
    try {
        return describe(read());
    } catch (const ParseError&) {
        return QLatin1String(fault);
    }
}

// Both ways of reading an answer give `expected`, or both fault.
void checkBothPaths(const QByteArray& body, const QString& expected) {
    QCOMPARE(outcomeOf([&] { return treeDetail(body); }), expected);
    QCOMPARE(outcomeOf([&] { return readDetail(body); }), expected);
}

} // namespace

class TestMemberRecords : public QObject {
    Q_OBJECT

private slots:
    void searchAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // describe() of the rows, or FAULT

        QTest::newRow("no memberInfos") << QByteArray(R"({"resultCd":"0000"})") << "";
        QTest::newRow("memberInfos null") << QByteArray(R"({"memberInfos":null})") << "";
        QTest::newRow("rows in the server's order, envelope not read")
            << QByteArray(R"({"resultCd":"9999","memberInfos":[{"cell":"01012341234","mbrSn":"7"},)"
                          R"({"cell":"01098761234","mbrSn":"3"}]})")
            << "01012341234/7;01098761234/3";
        QTest::newRow("number as cell, no mbrSn")
            << QByteArray(R"({"memberInfos":[{"cell":1012341234}]})") << "1012341234/";
        QTest::newRow("null cell, number mbrSn")
            << QByteArray(R"({"memberInfos":[{"cell":null,"mbrSn":42}]})") << "/42";
        QTest::newRow("other types by their JSON text")
            << QByteArray(R"({"memberInfos":[{"cell":true,"mbrSn":2.5},{"cell":[1],"mbrSn":{"a":"b"}}]})")
            << R"(true/2.5;[1]/{"a":"b"})";
        QTest::newRow("keys are case-sensitive")
            << QByteArray(R"({"memberInfos":[{"Cell":"1","mbrsn":"2"}]})") << "/";
        QTest::newRow("an empty row") << QByteArray(R"({"memberInfos":[{}]})") << "/";
        QTest::newRow("memberInfos an object") << QByteArray(R"({"memberInfos":{"cell":"1"}})") << fault;
        QTest::newRow("memberInfos a text") << QByteArray(R"({"memberInfos":"[]"})") << fault;
        QTest::newRow("a row that is a text") << QByteArray(R"({"memberInfos":[{"cell":"1"},"2"]})") << fault;
        QTest::newRow("a row that is null") << QByteArray(R"({"memberInfos":[null]})") << fault;
        QTest::newRow("body an array") << QByteArray(R"([{"cell":"1"}])") << fault;
        QTest::newRow("body a text") << QByteArray(R"("ok")") << fault;
    }
    // Both ways of reading an answer: the tree, and straight from the bytes.
    void searchAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(outcomeOf([&] { return memberInfosFromJson(nlohmann::json::parse(body.toStdString())); }),
                 expected);
        QCOMPARE(outcomeOf([&] { return readMemberInfos(JsonBytes::copyOf(body)); }), expected);
    }

    void detailAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // describe() of the detail, or FAULT

        QTest::newRow("an empty object") << QByteArray("{}") << "0/0 [] []";
        QTest::newRow("nulls everywhere")
            << QByteArray(
                   R"({"stampCount":null,"couponCount":null,"stampLists":null,"couponLists":null,"memo":null})")
            << "0/0 [] []";
        QTest::newRow("a full answer, order kept")
            << QByteArray(
                   R"({"resultCd":"0000","memo":"임시회원","stampCount":7,"couponCount":1,"stampLists":[)"
                   R"({"idx":2,"stP_CONF_NO":"ST2","mbR_SN":"9","orD_NO":"O2","reQ_STP":3,"cncL_YN":"N",)"
                   R"("memo":"중복 적립","reG_DTIME":"2026-12-15 14:03:22","reG_ID":"demo","moD_DTIME":"",)"
                   R"("moD_ID":""},{"idx":1,"stP_CONF_NO":"ST1","reQ_STP":1,"cncL_YN":"Y"}],)"
                   R"("couponLists":[{"cpN_NO":"CP1","avaL_TERM_STRT_DT":"2026-12-15",)"
                   R"("avaL_TERM_END_DT":"2027-01-14","cpN_STAT":"UF","cpN_NM":"아메리카노 무료 쿠폰",)"
                   R"("dscnT_AMT":4500,"dday":-3,"cpN_TRADE_CNT":1,"iF_CPN_MEMO":"생일",)"
                   R"("iC_CPN_MEMO":"","conF_NO":"CF1","conF_DTIME":"2026-12-20 10:00:00"}]})")
            << "7/1 [ST2|O2|3|N|중복 적립|2026-12-15 14:03:22;ST1||1|Y||] "
               "[CP1|2027-01-14|UF|아메리카노 무료 쿠폰|생일||CF1|2026-12-20 10:00:00]";
        QTest::newRow("2.9 gives 2, -2.9 gives -2")
            << QByteArray(R"({"stampCount":2.9,"couponCount":-2.9})") << "2/-2 [] []";
        QTest::newRow("a stamp row without reQ_STP, a coupon row without cpN_NM")
            << QByteArray(R"({"stampLists":[{"stP_CONF_NO":"ST1"}],"couponLists":[{"cpN_NO":"CP1"}]})")
            << "0/0 [ST1||0|||] [CP1|||||||]";
        QTest::newRow("numbers under text keys")
            << QByteArray(R"({"stampLists":[{"stP_CONF_NO":20261215001,"cncL_YN":false}]})")
            << "0/0 [20261215001||0|false||] []";
        QTest::newRow("not-kept number keys may be fractions or null")
            << QByteArray(R"({"stampLists":[{"idx":1.5}],"couponLists":[{"dscnT_AMT":null,"dday":-0.5}]})")
            << "0/0 [||0|||] [|||||||]";
        // Read only for their type: any number the server's database may hold passes.
        QTest::newRow("not-kept number keys at the ends of 64 bits")
            << QByteArray(R"({"stampLists":[{"idx":9223372036854775807,"stP_CONF_NO":"A"}],)"
                          R"("couponLists":[{"dscnT_AMT":-9223372036854775808,"dday":18446744073709551615,)"
                          R"("cpN_TRADE_CNT":4294967296,"cpN_NO":"C"}]})")
            << "0/0 [A||0|||] [C|||||||]";
        QTest::newRow("not-kept number keys beyond 64 bits")
            << QByteArray(R"({"stampLists":[{"idx":18446744073709551616}],"couponLists":[{"dday":1e300}]})")
            << "0/0 [||0|||] [|||||||]";

        QTest::newRow("stampCount a text of digits") << QByteArray(R"({"stampCount":"3"})") << fault;
        QTest::newRow("couponCount a boolean") << QByteArray(R"({"couponCount":true})") << fault;
        QTest::newRow("stampCount beyond int") << QByteArray(R"({"stampCount":3000000000})") << fault;
        QTest::newRow("reQ_STP beyond int")
            << QByteArray(R"({"stampLists":[{"reQ_STP":-2147483649}]})") << fault;
        QTest::newRow("a text under idx")
            << QByteArray(R"({"stampLists":[{"idx":"1","stP_CONF_NO":"ST1"}]})") << fault;
        QTest::newRow("a text under reQ_STP") << QByteArray(R"({"stampLists":[{"reQ_STP":"2"}]})") << fault;
        QTest::newRow("a text under dscnT_AMT")
            << QByteArray(R"({"couponLists":[{"dscnT_AMT":"4500"}]})") << fault;
        QTest::newRow("a text under dday") << QByteArray(R"({"couponLists":[{"dday":"3"}]})") << fault;
        QTest::newRow("an object under cpN_TRADE_CNT")
            << QByteArray(R"({"couponLists":[{"cpN_TRADE_CNT":{}}]})") << fault;
        QTest::newRow("stampLists an object") << QByteArray(R"({"stampLists":{}})") << fault;
        QTest::newRow("couponLists a text") << QByteArray(R"({"couponLists":"none"})") << fault;
        QTest::newRow("a stamp row that is a number") << QByteArray(R"({"stampLists":[{},1]})") << fault;
        QTest::newRow("a coupon row that is an array") << QByteArray(R"({"couponLists":[[]]})") << fault;
        QTest::newRow("body an array") << QByteArray("[]") << fault;
        QTest::newRow("body null") << QByteArray("null") << fault;

        // Where reading while parsing differs from reading a whole tree, it must not differ in result.
        QTest::newRow("a repeated list key replaces the earlier rows")
            << QByteArray(R"({"stampLists":[{"stP_CONF_NO":"A"}],"stampLists":[{"stP_CONF_NO":"B"}]})")
            << "0/0 [B||0|||] []";
        QTest::newRow("a repeated list key that is null leaves no rows")
            << QByteArray(R"({"couponLists":[{"cpN_NO":"A"}],"couponLists":null})") << "0/0 [] []";
        QTest::newRow("lists under another key are not the detail's")
            << QByteArray(
                   R"({"stampLists":[{"stP_CONF_NO":"A"}],"memo":{"stampLists":[{"stP_CONF_NO":"B"}]},)"
                   R"("x":[{"couponLists":[{}]}]})")
            << "0/0 [A||0|||] []";
        QTest::newRow("rows keep their nested values")
            << QByteArray(R"({"stampLists":[{"memo":{"a":[{"b":1}]},"stP_CONF_NO":"A"}]})")
            << R"(0/0 [A||0||{"a":[{"b":1}]}|] [])";
        QTest::newRow("a row that is not an object before object rows")
            << QByteArray(R"({"stampLists":[1,{"stP_CONF_NO":"A"}]})") << fault;
        QTest::newRow("a list key holding an object with a list and an object inside")
            << QByteArray(R"({"stampLists":{"a":[1],"b":{"stP_CONF_NO":"A"}}})") << fault;
        QTest::newRow("a row that is an array holding an object")
            << QByteArray(R"({"stampLists":[[{"stP_CONF_NO":"A"}]]})") << fault;

        // What the reader straight from the bytes must still judge as the tree parser does, also
        // in the parts of an answer no record keeps.
        QTest::newRow("escapes in keys and kept texts")
            << QByteArray("{\"st\\u0061mpLists\":[{\"stP_CONF_NO\":\"A\\\"1\\u00e9\",\"memo\":\"a\\\\b\"}]}")
            << "0/0 [A\"1é||0||a\\b|] []";
        QTest::newRow("an unknown escape in a text no record keeps")
            << QByteArray("{\"stampLists\":[{\"mbR_SN\":\"\\q\",\"stP_CONF_NO\":\"A\"}]}") << fault;
        QTest::newRow("a stray colon after a value no record keeps")
            << QByteArray(R"({"stampCount":1,"x":"a":"b"}})") << fault;
        QTest::newRow("a trailing comma in a row") << QByteArray(R"({"stampLists":[{"idx":1,}]})") << fault;
        QTest::newRow("something after the answer") << QByteArray(R"({"stampCount":1} x)") << fault;
        QTest::newRow("a second answer after the first") << QByteArray(R"({"stampCount":1}{})") << fault;
        QTest::newRow("a NUL byte ends the answer, whatever follows")
            << QByteArray(R"({"stampCount":4})") + QByteArray(1, '\0') + QByteArray("\"unclosed")
            << "4/0 [] []";
        QTest::newRow("a byte order mark kept at the start of a text")
            << QByteArray("{\"stampLists\":[{\"stP_CONF_NO\":\"\xEF\xBB\xBF"
                          "A\"}]}")
            << QStringLiteral("0/0 [\uFEFFA||0|||] []");
        QTest::newRow("a byte order mark before the answer")
            << QByteArray("\xEF\xBB\xBF") + QByteArray(R"({"stampCount":2})") << "2/0 [] []";
        QTest::newRow("a number beyond a double") << QByteArray(R"({"moD_ID":1e400})") << fault;
        // The tree parser reads an exponent of any length; such an answer is read as a tree.
        QTest::newRow("zero with an exponent of twenty digits")
            << QByteArray(R"({"stampCount":0e12345678901234567890,"stampLists":[{"stP_CONF_NO":"A"}]})")
            << "0/0 [A||0|||] []";
        QTest::newRow("an integer beyond 64 bits under a text key")
            << QByteArray(R"({"stampLists":[{"stP_CONF_NO":18446744073709551616}]})")
            << "0/0 [1.8446744073709552e+19||0|||] []";
        QTest::newRow("-0 and a fraction under text keys")
            << QByteArray(R"({"stampLists":[{"stP_CONF_NO":-0,"memo":1.50}]})") << "0/0 [0||0||1.5|] []";

        // The deepest real answer has three levels; far deeper ones are refused before anything
        // walks them.
        const int bound = int(BoundedJson::maxDepth);
        QTest::newRow("memo nested to the bound")
            << QByteArray(R"({"memo":)" + arrays(bound - 1) + "}") << "0/0 [] []";
        QTest::newRow("memo nested one past the bound")
            << QByteArray(R"({"memo":)" + arrays(bound) + "}") << fault;
        QTest::newRow("a row's memo nested one past the bound")
            << QByteArray(R"({"stampLists":[{"memo":)" + arrays(bound - 2) + "}]}") << fault;
    }
    // Both ways of reading an answer: the whole tree, and straight from the bytes.
    void detailAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        checkBothPaths(body, expected);
    }

    // A key given twice counts by its last occurrence, as in the parsed tree, also where only the
    // earlier occurrence was at fault: the reader holds a fault until the key cannot come again.
    void repeatedKeyLastOneCounts_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected"); // describe() of the detail, or FAULT

        QTest::newRow("a list at fault given again empty")
            << QByteArray(R"({"stampLists":[{"idx":""}],"stampLists":[]})") << "0/0 [] []";
        QTest::newRow("an empty list given again at fault")
            << QByteArray(R"({"stampLists":[],"stampLists":[{"idx":""}]})") << fault;
        QTest::newRow("a list at fault given again with rows, another key between")
            << QByteArray(R"({"couponLists":[{"cpN_NO":"A"},{"dday":"x"},{"cpN_NO":"B"}],"stampCount":1,)"
                          R"("couponLists":[{"cpN_NO":"C"}]})")
            << "1/0 [] [C|||||||]";
        QTest::newRow("a list at fault given again as null")
            << QByteArray(R"({"stampLists":[{"reQ_STP":true}],"stampLists":null})") << "0/0 [] []";
        QTest::newRow("one list at fault, the other given twice")
            << QByteArray(R"({"stampLists":[{"idx":"1"}],"couponLists":[],"couponLists":[]})") << fault;
        QTest::newRow("a key inside a row, at fault first")
            << QByteArray(R"({"stampLists":[{"idx":"1","stP_CONF_NO":"A","idx":1,"stP_CONF_NO":"B"}]})")
            << "0/0 [B||0|||] []";
        QTest::newRow("a key inside a row, at fault last")
            << QByteArray(R"({"stampLists":[{"idx":1,"idx":"1"}]})") << fault;
        QTest::newRow("a count at fault given again")
            << QByteArray(R"({"stampCount":"3","couponCount":2,"stampCount":3})") << "3/2 [] []";
        QTest::newRow("a count given again at fault")
            << QByteArray(R"({"stampCount":3,"stampCount":"3"})") << fault;
    }
    void repeatedKeyLastOneCounts() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        checkBothPaths(body, expected);
    }

    // The saved inputs that once broke a detail path: both paths still read each alike.
    void reproducersReadAlikeOnBothPaths_data() {
        QTest::addColumn<QString>("file");
        const QString folder = QFINDTESTDATA("../../data/reproducers");
        QVERIFY(!folder.isEmpty());
        const QStringList files = QDir(folder).entryList({QStringLiteral("detail-*.json")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString& file : files) {
            QTest::newRow(qPrintable(file)) << folder + u'/' + file;
        }
    }
    void reproducersReadAlikeOnBothPaths() {
        QFETCH(QString, file);
        QFile input(file);
        QVERIFY(input.open(QIODevice::ReadOnly));
        const QByteArray body = input.readAll();
        QCOMPARE(outcomeOf([&] { return readDetail(body); }), outcomeOf([&] { return treeDetail(body); }));
    }
};

STAMPDESK_TEST_MAIN(TestMemberRecords)
#include "test_member_records.moc"
