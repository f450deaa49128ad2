#include "api_client.h"

#include "backoffice/session_tokens.h"

#include "support/backoffice_process.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The server reads this key from a file at its start, so the tests can issue tokens that it
// accepts, and can check that the key stays out of the log.
const QByteArray signingKey = QByteArrayLiteral("api-test-signing-key-0123456789abcdef");
// The same value as StampLedger::brandId. A grant that names another brand is refused with 1101,
// as writeRefusals shows.
const QString brandId = QStringLiteral("00000002");

// The keys of a stamp row and of a coupon row, and which of them hold integers.
const QStringList stampKeys{"idx",  "stP_CONF_NO", "mbR_SN", "orD_NO",    "reQ_STP", "cncL_YN",
                            "memo", "reG_DTIME",   "reG_ID", "moD_DTIME", "moD_ID"};
// The detail test wants an integer for these keys and text for the other stamp keys, so a new
// numeric key belongs in both lists.
const QStringList stampIntegers{"idx", "reQ_STP"};
const QStringList couponKeys{
    "cpN_NO",      "avaL_TERM_STRT_DT", "avaL_TERM_END_DT", "cpN_STAT",    "reG_DTIME",     "moD_DTIME",
    "traC_NO",     "cpN_USE_YN",        "cpN_CNCL_YN",      "cpN_BASE_SN", "cpN_NM",        "guiD_TXT",
    "cpN_TP",      "dscnT_SCT",         "dscnT_AMT",        "dday",        "cpN_TRADE_CNT", "iF_CPN_REG_ID",
    "iF_CPN_MEMO", "iC_CPN_REG_ID",     "iC_CPN_MEMO",      "conF_NO",     "conF_DTIME"};
const QStringList couponIntegers{"dscnT_AMT", "dday", "cpN_TRADE_CNT"};

// Each path is tried with six authorization cases. They all get the same grant body, because the
// token is expected to be refused whatever the body holds.
const QStringList protectedPaths{"/api/Member/SearchMember",   "/api/Member/MemberDetailInfo",
                                 "/api/Member/AddTempMember",  "/api/Stamp/StampSave",
                                 "/api/Stamp/StampSaveCancel", "/api/Coupon/CouponUse",
                                 "/api/Coupon/CouponUseCancel"};

// Only the user id can be varied, which is enough to make a correctly signed token for an account
// the server does not know.
StaffSession demoSession(const QString& userId = BackofficeProcess::demoUserId()) {
    return StaffSession{.userId = userId,
                        .userSn = QStringLiteral("1"),
                        .shopCd = BackofficeProcess::demoShopCd(),
                        .shopNm = BackofficeProcess::demoShopNm(),
                        .userToken = {},
                        .expiresAt = {}};
}

// A token is three parts joined by dots: header, payload and signature. Section 1 is the payload
// in URL-safe base64. The signature is not checked here, and a part that cannot be decoded gives
// an empty object.
QJsonObject payloadOf(const QString& token) {
    return QJsonDocument::fromJson(QByteArray::fromBase64(token.section(QLatin1Char('.'), 1, 1).toLatin1(),
                                                          QByteArray::Base64UrlEncoding))
        .object();
}

// Korea keeps no daylight saving time, so a fixed offset of nine hours serves all year and the
// result does not depend on the zone of the machine. At 16:00 UTC on the 1st it is 01:00 on the
// 2nd there, and the 2nd is what this returns for 0.
QString koreaDate(qint64 daysFromToday) {
    return QDateTime::currentDateTimeUtc()
        .toOffsetFromUtc(9 * 3600)
        .date()
        .addDays(daysFromToday)
        .toString(Qt::ISODate);
}

// JSON has a single number type and isDouble() holds for whole numbers too, so wholeness needs its
// own test. For 1.5, toInteger() falls back to 0, which differs from 1.5.
bool isInteger(const QJsonValue& value) {
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

} // namespace

class BackofficeApiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_keyDir.isValid());
        m_keyFile = m_keyDir.filePath(QStringLiteral("signing.key"));
        QFile file(m_keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        file.write(signingKey);
        // Closing writes out what Qt still buffers, so the key is on disk before the server is
        // started and reads it.
        file.close();

        // versionCall expects this version and download address back, so the two places change
        // together. seedDemo supplies the members that later tests look up by number, such as
        // 01012341234 and 01077775678.
        m_backoffice = std::make_unique<BackofficeProcess>(BackofficeProcess::Options{
            .extraArguments = {QStringLiteral("--signing-key-file"), m_keyFile,
                               QStringLiteral("--latest-version"), QStringLiteral("2.0.2"),
                               QStringLiteral("--download-url"),
                               QStringLiteral("https://example.com/stampdesk-setup.exe")},
            .dataDir = {},
            .seedDemo = true,
            .startTimeout = std::chrono::seconds(120)});
        // Qt Test runs no test function once a check in initTestCase has failed, so the tests can
        // use m_client and m_token without looking whether they are set.
        QVERIFY2(m_backoffice->start(), qPrintable(m_backoffice->errorString()));
        QCOMPARE(m_backoffice->baseUrl().host(), QStringLiteral("127.0.0.1"));
        m_client = std::make_unique<ApiClient>(m_backoffice->baseUrl());
        m_token = m_client->signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword());
        QVERIFY(!m_token.isEmpty());
    }

    void cleanupTestCase() {
        // The client goes first, so its connections are closed while the server is still running.
        m_client.reset();
        m_backoffice.reset();
    }

    // A wrong password and an unknown id get the same answer, 401 with 8401, so it does not tell
    // which of the two was wrong. A body without a password in text form counts as malformed
    // instead: 400 with 8400.
    void signIn_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("resultCd");
        QTest::newRow("demo account")
            << QByteArray(R"({"userid":"demo","password":"demo1234"})") << 200 << "0000";
        QTest::newRow("wrong password")
            << QByteArray(R"({"userid":"demo","password":"demo12345"})") << 401 << "8401";
        QTest::newRow("unknown id") << QByteArray(R"({"userid":"nobody","password":"demo1234"})") << 401
                                    << "8401";
        QTest::newRow("id of another case")
            << QByteArray(R"({"userid":"DEMO","password":"demo1234"})") << 401 << "8401";
        QTest::newRow("no password") << QByteArray(R"({"userid":"demo"})") << 400 << "8400";
        QTest::newRow("password as a number")
            << QByteArray(R"({"userid":"demo","password":1234})") << 400 << "8400";
    }

    void signIn() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, resultCd);
        const ApiResponse response = m_client->post(QStringLiteral("/api/Auth/GetToken"), body);
        QCOMPARE(response.status, status);
        QCOMPARE(response.contentType, QByteArrayLiteral("application/json; charset=utf-8"));
        QCOMPARE(response.json.value("resultCd").toString(), resultCd);
        // Compared in both directions: a success must carry a token, and a refusal must not even
        // have the key.
        QCOMPARE(response.json.contains("token"), status == 200);
        if (status != 200)
            QVERIFY(!response.json.value("resultMsg").toString().isEmpty());
    }

    void theTokenCarriesTheSession() {
        const QJsonObject payload = payloadOf(m_token);
        QCOMPARE(payload.value("userid").toString(), BackofficeProcess::demoUserId());
        QCOMPARE(payload.value("shopcd").toString(), BackofficeProcess::demoShopCd());
        QCOMPARE(payload.value("shopnm").toString(), BackofficeProcess::demoShopNm());
        QVERIFY(payload.value("usersn").isString());
        QVERIFY(!payload.value("usertoken").toString().isEmpty());
        const qint64 exp = payload.value("exp").toInteger();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The token lasts twelve hours but was issued in initTestCase, so part of that has passed.
        // The lower bound leaves an hour for the tests run since, the upper one a minute of slack.
        QVERIFY(exp > now + 11 * 3600 && exp <= now + 12 * 3600 + 60);
        // The expiry is sent a second time as ISO text and must name the same second as exp. The
        // check of the time spec requires the text to be marked as UTC, since Qt reads a text
        // without a zone as local time.
        const QDateTime expiration =
            QDateTime::fromString(payload.value(SessionTokens::expirationClaim).toString(), Qt::ISODate);
        QCOMPARE(expiration.toSecsSinceEpoch(), exp);
        QCOMPARE(expiration.timeSpec(), Qt::UTC);
    }

    void protectedCallsNeedAValidToken_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorization");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const SessionTokens ours(signingKey, std::chrono::hours(1));
        // Issued two hours ago with a lifetime of one hour, so it ran out an hour ago although its
        // signature is right.
        const QString expired = QString::fromLatin1(ours.issue(demoSession(), now.addSecs(-2 * 3600)));
        const QString foreign = QString::fromLatin1(
            SessionTokens(QByteArrayLiteral("some-other-signing-key-0123456789"), std::chrono::hours(1))
                .issue(demoSession(), now));
        // Key and time are both right here and only the account does not exist, so a server that
        // stopped at the signature and the expiry would let this one in.
        const QString noAccount = QString::fromLatin1(ours.issue(demoSession(QStringLiteral("ghost")), now));
        for (const QString& path : protectedPaths) {
            const QByteArray name = path.section(QLatin1Char('/'), -1).toLatin1();
            QTest::newRow((name + " without header").constData()) << path << QString();
            QTest::newRow((name + " garbage").constData()) << path << QStringLiteral("Bearer not-a-token");
            QTest::newRow((name + " other key").constData()) << path << QStringLiteral("Bearer ") + foreign;
            QTest::newRow((name + " expired").constData()) << path << QStringLiteral("Bearer ") + expired;
            QTest::newRow((name + " no such account").constData())
                << path << QStringLiteral("Bearer ") + noAccount;
            // The token is a good one; the scheme word alone must lead to the refusal.
            QTest::newRow((name + " other scheme").constData()) << path << QStringLiteral("Basic ") + m_token;
        }
    }

    void protectedCallsNeedAValidToken() {
        QFETCH(QString, path);
        QFETCH(QString, authorization);
        // ApiClient puts "Bearer " before the token it is given, so the request is built by hand
        // to send an Authorization value as it stands.
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_backoffice->baseUrl().toString() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // No header at all is a different request from one with an empty header, and the row named
        // "without header" means the former.
        if (!authorization.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Authorization"), authorization.toLatin1());
        // A body that would change something if it were let through.
        const QByteArray body = QJsonDocument(grantBody(QStringLiteral("01012341234"), 1, newOrderNo()))
                                    .toJson(QJsonDocument::Compact);
        QNetworkReply* reply = network.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
        const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(json.value("resultCd").toString(), QStringLiteral("8402"));
        QVERIFY(!json.value("resultMsg").toString().isEmpty());
        reply->deleteLater();
    }

    // HTTP compares scheme names without regard to case. The rows carry their trailing blanks
    // because the test appends the token directly, which also lets one of them use two.
    void theSchemeWordIsMatchedWithoutRegardToCase_data() {
        QTest::addColumn<QByteArray>("scheme");
        QTest::newRow("Bearer") << QByteArray("Bearer ");
        QTest::newRow("bearer") << QByteArray("bearer ");
        QTest::newRow("BEARER") << QByteArray("BEARER ");
        QTest::newRow("two blanks") << QByteArray("Bearer  ");
    }

    void theSchemeWordIsMatchedWithoutRegardToCase() {
        QFETCH(QByteArray, scheme);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(m_backoffice->baseUrl().toString() + "/api/Member/SearchMember"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader(QByteArrayLiteral("Authorization"), scheme + m_token.toLatin1());
        QNetworkReply* reply = network.post(request, QByteArray(R"({"hp":"1234","mbrSn":""})"));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(20000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("resultCd").toString(),
                 QStringLiteral("0000"));
        reply->deleteLater();
    }

    // The counterpart of the refusals above: a token issued here from the same kind of session
    // passes. So the tokens refused there fail for the reason their row names, not because the
    // test builds them wrongly.
    void aValidTokenMadeWithTheKeyIsAccepted() {
        const QString token = QString::fromLatin1(SessionTokens(signingKey, std::chrono::hours(1))
                                                      .issue(demoSession(), QDateTime::currentDateTimeUtc()));
        QCOMPARE(search(QStringLiteral("1234"), token).status, 200);
    }

    // The numbers of members are those of the demo data. Finding nobody is a success with an empty
    // list, while text that is not four digits is refused with 1002. Both come with status 200, so
    // a caller has to look at resultCd to tell them apart.
    void searchByLastFourDigits_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("resultCd");
        QTest::addColumn<int>("members");
        QTest::newRow("1234") << "1234"
                              << "0000" << 6;
        QTest::newRow("5678") << "5678"
                              << "0000" << 4;
        QTest::newRow("no member") << "0000"
                                   << "0000" << 0;
        QTest::newRow("not four digits") << "123"
                                         << "1002" << 0;
        QTest::newRow("letters") << "12a4"
                                 << "1002" << 0;
        // In a regular expression, $ also matches just before a final line end, so a check written
        // with it would accept this text.
        QTest::newRow("trailing line end") << "1234\n"
                                           << "1002" << 0;
    }

    void searchByLastFourDigits() {
        QFETCH(QString, digits);
        QFETCH(QString, resultCd);
        QFETCH(int, members);
        const ApiResponse response = search(digits);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.json.value("resultCd").toString(), resultCd);
        const QJsonArray rows = response.json.value("memberInfos").toArray();
        QCOMPARE(rows.size(), members);
        // Empty text sorts before any number, so the first row passes the order check. The
        // comparison is strict, which makes a number listed twice fail as well.
        QString previous;
        for (const QJsonValue& row : rows) {
            const QString cell = row.toObject().value("cell").toString();
            QVERIFY(cell.endsWith(digits));
            QCOMPARE(cell.size(), 11);
            QVERIFY(row.toObject().value("mbrSn").isString());
            QVERIFY(previous < cell); // a stable order: by number
            previous = cell;
        }
    }

    void detailRowsCarryEveryKeyWithItsType() {
        const QJsonObject detail = detailOf(QStringLiteral("01012341234"));
        QVERIFY(detail.value("stampCount").isDouble());
        QVERIFY(detail.value("couponCount").isDouble());
        const QJsonArray stamps = detail.value("stampLists").toArray();
        const QJsonArray coupons = detail.value("couponLists").toArray();
        QVERIFY(!stamps.isEmpty());
        QVERIFY(!coupons.isEmpty());
        static const QRegularExpression dateTime(
            QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));

        // Sorts after the time texts of any earlier year, so the first row passes. These texts
        // have a fixed width with the largest unit first, so comparing them as strings compares
        // them as times.
        QString previous = QStringLiteral("9999");
        for (const QJsonValue& value : stamps) {
            const QJsonObject row = value.toObject();
            // The size together with the check of each key means exactly these keys: one that is
            // absent reads as undefined, which is neither text nor a number.
            QCOMPARE(row.size(), stampKeys.size());
            for (const QString& key : stampKeys)
                QVERIFY2(stampIntegers.contains(key) ? isInteger(row.value(key)) : row.value(key).isString(),
                         qPrintable(key));
            QVERIFY(dateTime.match(row.value("reG_DTIME").toString()).hasMatch());
            QVERIFY(row.value("reG_DTIME").toString() <= previous); // newest first
            previous = row.value("reG_DTIME").toString();
        }
        QSet<QString> states;
        previous = QStringLiteral("9999");
        for (const QJsonValue& value : coupons) {
            const QJsonObject row = value.toObject();
            QCOMPARE(row.size(), couponKeys.size());
            for (const QString& key : couponKeys)
                QVERIFY2(couponIntegers.contains(key) ? isInteger(row.value(key)) : row.value(key).isString(),
                         qPrintable(key));
            QVERIFY(date.match(row.value("avaL_TERM_END_DT").toString()).hasMatch());
            QVERIFY(row.value("reG_DTIME").toString() <= previous);
            previous = row.value("reG_DTIME").toString();
            const QString confDtime = row.value("conF_DTIME").toString();
            // A lapsed coupon has no status of its own and is told by the text in conF_DTIME. That
            // text is looked at first, or the coupon would be counted under its stored status.
            states << (confDtime == QStringLiteral("기한 만료") ? QStringLiteral("lapsed")
                                                                : row.value("cpN_STAT").toString());
            // A used coupon must show a real time of use here, never the text for a lapsed one.
            if (row.value("cpN_STAT").toString() == QLatin1String("UF"))
                QVERIFY(dateTime.match(confDtime).hasMatch());
        }
        // The demo member shows every state the coupon table knows.
        QCOMPARE(states, (QSet<QString>{"IF", "UF", "IC", "lapsed"}));
    }

    // The detail carries the whole history in one answer: nothing is paged or cut off at 2000
    // stamps and 300 coupons.
    void theLongHistoryIsThere() {
        const QJsonObject detail = detailOf(QStringLiteral("01077775678"));
        QCOMPARE(detail.value("stampLists").toArray().size(), 2000);
        QCOMPARE(detail.value("couponLists").toArray().size(), 300);
    }

    // The rows run in order against the same server: the first registers the number that the
    // second then finds taken. Each row that succeeds needs four last digits of its own, because
    // the test expects a search for them to find one member. The refused "010-4040-4041" leaves
    // 4041 free for the row without a join type.
    void registration_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QJsonValue>("joinType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("resultCd");
        QTest::newRow("new number") << "01040404040" << QJsonValue("PC") << 200 << "0000";
        QTest::newRow("the same again") << "01040404040" << QJsonValue("PC") << 200 << "9999";
        QTest::newRow("a demo member") << "01012341234" << QJsonValue("PC") << 200 << "9999";
        QTest::newRow("ten digits") << "0104040404" << QJsonValue("PC") << 200 << "1001";
        QTest::newRow("with hyphens") << "010-4040-4041" << QJsonValue("PC") << 200 << "1001";
        // Such a member would get stamps, yet no search of its last four digits would ever find it.
        QTest::newRow("trailing line end") << "01055556666\n" << QJsonValue("PC") << 200 << "1001";
        QTest::newRow("no join type") << "01040404041" << QJsonValue() << 200 << "0000";
        // Ten characters are accepted and eleven are not. A join type that is too long counts as a
        // malformed request, 400 with 8400, whereas a bad phone number is refused by rule under
        // status 200.
        QTest::newRow("join type at its limit")
            << "01040404042" << QJsonValue(QString(10, QLatin1Char('P'))) << 200 << "0000";
        QTest::newRow("join type too long")
            << "01040404043" << QJsonValue(QString(11, QLatin1Char('P'))) << 400 << "8400";
        QTest::newRow("join type as a number") << "01040404044" << QJsonValue(1) << 400 << "8400";
    }

    void registration() {
        QFETCH(QString, number);
        QFETCH(QJsonValue, joinType);
        QFETCH(int, status);
        QFETCH(QString, resultCd);
        QJsonObject body{{"hp", number}};
        // A null in the row stands for a body without the key, not for a JSON null.
        if (!joinType.isNull())
            body.insert("joinType", joinType);
        const ApiResponse response = post(QStringLiteral("/api/Member/AddTempMember"), body);
        QCOMPARE(response.status, status);
        QCOMPARE(response.json.value("resultCd").toString(), resultCd);
        QVERIFY(!response.json.value("resultMsg").toString().isEmpty());
        if (resultCd == QLatin1String("9999"))
            QCOMPARE(response.json.value("resultMsg").toString(), QStringLiteral("이미 가입된 회원입니다."));
        if (resultCd == QLatin1String("0000")) {
            // The answer carries the envelope and the new serial, nothing more.
            QCOMPARE(response.json.keys(), (QStringList{"mbrSn", "resultCd", "resultMsg"}));
            QVERIFY(response.json.value("mbrSn").isString());
            QCOMPARE(search(number.right(4)).json.value("memberInfos").toArray().size(), 1);
        }
    }

    // Three stamps stay below the ten that make a coupon, so the count shown is the grant itself
    // and the cancel has no coupon to undo.
    void aGrantThenItsCancelShowInTheDetail() {
        const QString hp = registerMember(QStringLiteral("01050505050"));
        const QString orderNo = newOrderNo();
        QCOMPARE(resultOf(post(QStringLiteral("/api/Stamp/StampSave"), grantBody(hp, 3, orderNo))),
                 QStringLiteral("0000"));
        QJsonObject detail = detailOf(hp);
        QCOMPARE(detail.value("stampCount").toInt(), 3);
        QJsonObject row = detail.value("stampLists").toArray().first().toObject();
        QCOMPARE(row.value("orD_NO").toString(), orderNo);
        QCOMPARE(row.value("reQ_STP").toInt(), 3);
        QCOMPARE(row.value("cncL_YN").toString(), QStringLiteral("N"));
        QCOMPARE(row.value("reG_ID").toString(), BackofficeProcess::demoUserId());

        // Found by its order number; the empty conf_no says that no confirmation number is given.
        QCOMPARE(resultOf(post(QStringLiteral("/api/Stamp/StampSaveCancel"),
                               QJsonObject{{"order_no", orderNo}, {"conf_no", ""}})),
                 QStringLiteral("0000"));
        detail = detailOf(hp);
        // A cancelled grant is marked, not deleted: the usable count falls back to 0 while the
        // list still holds its one row, now with Y and a time of change.
        QCOMPARE(detail.value("stampCount").toInt(), 0);
        row = detail.value("stampLists").toArray().first().toObject();
        QCOMPARE(row.value("cncL_YN").toString(), QStringLiteral("Y"));
        QVERIFY(!row.value("moD_DTIME").toString().isEmpty());
        QCOMPARE(detail.value("stampLists").toArray().size(), 1);
    }

    // The grants of 4 and 6 reach ten together, so the second one turns them all into a coupon and
    // the usable count returns to 0. The test then follows that coupon through its use, a repeat
    // of the use, and the cancel of the use.
    void tenStampsBecomeACouponThatCanBeUsedAndGivenBack() {
        const QString hp = registerMember(QStringLiteral("01060606060"));
        QCOMPARE(resultOf(post(QStringLiteral("/api/Stamp/StampSave"), grantBody(hp, 4, newOrderNo()))),
                 QStringLiteral("0000"));
        QCOMPARE(resultOf(post(QStringLiteral("/api/Stamp/StampSave"), grantBody(hp, 6, newOrderNo()))),
                 QStringLiteral("0000"));
        QJsonObject detail = detailOf(hp);
        QCOMPARE(detail.value("stampCount").toInt(), 0);
        QCOMPARE(detail.value("couponCount").toInt(), 1);
        QJsonObject coupon = detail.value("couponLists").toArray().first().toObject();
        QCOMPARE(coupon.value("cpN_STAT").toString(), QStringLiteral("IF"));
        // The validity counts from the day of issue in Korea, hence koreaDate and not the local
        // date: 30 days later is the last day, and dday starts at 30.
        QCOMPARE(coupon.value("avaL_TERM_STRT_DT").toString(), koreaDate(0));
        QCOMPARE(coupon.value("avaL_TERM_END_DT").toString(), koreaDate(30));
        QCOMPARE(coupon.value("dday").toInt(), 30);
        QCOMPARE(coupon.value("conF_DTIME").toString(), QString());

        // A use has the same shape as a grant, with the coupon number in barcode_no. insert()
        // replaces a key that is already there, so the goods line for stamps gives way to the one
        // for a coupon.
        QJsonObject use = grantBody(hp, 1, newOrderNo());
        use.insert("barcode_no", coupon.value("cpN_NO"));
        use.insert("goods", QJsonArray{QJsonObject{{"no", 0},
                                                   {"code", "99990002"},
                                                   {"name", "쿠폰사용상품"},
                                                   {"price", 0},
                                                   {"count", 1},
                                                   {"totalprice", 0}}});
        QCOMPARE(resultOf(post(QStringLiteral("/api/Coupon/CouponUse"), use)), QStringLiteral("0000"));
        detail = detailOf(hp);
        QCOMPARE(detail.value("couponCount").toInt(), 0);
        coupon = detail.value("couponLists").toArray().first().toObject();
        QCOMPARE(coupon.value("cpN_STAT").toString(), QStringLiteral("UF"));
        QVERIFY(!coupon.value("conF_DTIME").toString().isEmpty());
        const QString confNo = coupon.value("conF_NO").toString();
        QVERIFY(!confNo.isEmpty());
        // The same body again repeats both the order number and the coupon. The answer is 1103,
        // the code for an order number already processed, and not one about the state of the
        // coupon.
        QCOMPARE(resultOf(post(QStringLiteral("/api/Coupon/CouponUse"), use)), QStringLiteral("1103"));

        // The other way round from the stamp cancel above: the use is found by its confirmation
        // number, and the order number is empty.
        QCOMPARE(resultOf(post(QStringLiteral("/api/Coupon/CouponUseCancel"),
                               QJsonObject{{"order_no", ""}, {"conf_no", confNo}})),
                 QStringLiteral("0000"));
        detail = detailOf(hp);
        QCOMPARE(detail.value("couponCount").toInt(), 1);
        // Cancelling the use makes the coupon usable again under its old number and clears the
        // confirmation number, so nothing of the use is left in these fields.
        coupon = detail.value("couponLists").toArray().first().toObject();
        QCOMPARE(coupon.value("cpN_STAT").toString(), QStringLiteral("IF"));
        QCOMPARE(coupon.value("conF_NO").toString(), QString());
    }

    // A caller that got no answer may send the same body again. The order number makes this
    // harmless: the second call is refused and the member still has one row of 2 stamps, not two
    // rows or 4 stamps.
    void aDuplicateOrderNumberIsBookedOnce() {
        const QString hp = registerMember(QStringLiteral("01070707070"));
        const QJsonObject body = grantBody(hp, 2, newOrderNo());
        QCOMPARE(resultOf(post(QStringLiteral("/api/Stamp/StampSave"), body)), QStringLiteral("0000"));
        const ApiResponse again = post(QStringLiteral("/api/Stamp/StampSave"), body);
        QCOMPARE(resultOf(again), QStringLiteral("1103"));
        QCOMPARE(again.json.value("resultMsg").toString(), QStringLiteral("이미 처리된 주문번호입니다."));
        const QJsonObject detail = detailOf(hp);
        QCOMPARE(detail.value("stampLists").toArray().size(), 1);
        QCOMPARE(detail.value("stampCount").toInt(), 2);
    }

    // The grant and use bodies start from a valid grant and change what the row is named for, so
    // the code points to that cause. Each takes a fresh order number, or 1103 could hide the
    // refusal that is meant.
    void writeRefusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("resultCd");
        QJsonObject otherShop = grantBody(QStringLiteral("01012341234"), 1, newOrderNo());
        otherShop.insert("branch_id", "0102");
        QJsonObject unknownMember = grantBody(QStringLiteral("01000000000"), 1, newOrderNo());
        QJsonObject noStamps = grantBody(QStringLiteral("01012341234"), 0, newOrderNo());
        // The goods line says 2 and the total 3. The server picks neither and refuses the request
        // with 1201.
        QJsonObject goodsDisagree = grantBody(QStringLiteral("01012341234"), 2, newOrderNo());
        goodsDisagree.insert("total_product_cnt", "3");
        QJsonObject otherBrand = grantBody(QStringLiteral("01012341234"), 1, newOrderNo());
        otherBrand.insert("brand_id", "00000001");
        // Two things are wrong with this use: the shop is another one, and the coupon is the same
        // that gives 1301 further down. The expected 1102 fixes the order, with the shop checked
        // before the coupon.
        QJsonObject useElsewhere = grantBody(QStringLiteral("01012341234"), 1, newOrderNo());
        useElsewhere.insert("branch_id", "0102");
        useElsewhere.insert("barcode_no", "CP00000000000001");
        QJsonObject noSuchCoupon = grantBody(QStringLiteral("01012341234"), 1, newOrderNo());
        noSuchCoupon.insert("barcode_no", "CP00000000000001");

        // Goods lines whose counts add up to total_product_cnt (2) only by way of a count that is no count.
        const auto goods = [this](QList<double> counts, const QString& code = QStringLiteral("99990001")) {
            QJsonObject body = grantBody(QStringLiteral("01012341234"), 2, newOrderNo());
            QJsonArray lines;
            for (double count : counts)
                lines.append(
                    QJsonObject{{"no", 0}, {"code", code}, {"name", "x"}, {"price", 0}, {"count", count}});
            body.insert("goods", lines);
            return body;
        };
        // The first line alone already agrees with the total of 2. The second is for another
        // product and has a negative count, so the counts must be checked on lines of other
        // products too and not just on those that add to the total.
        QJsonObject otherProduct = goods({2});
        QJsonArray lines = otherProduct.value("goods").toArray();
        lines.append(
            QJsonObject{{"no", 1}, {"code", "99990002"}, {"name", "x"}, {"price", 0}, {"count", -5}});
        otherProduct.insert("goods", lines);

        QTest::newRow("grant for another shop") << "/api/Stamp/StampSave" << otherShop << "1102";
        QTest::newRow("goods line of zero") << "/api/Stamp/StampSave" << goods({0, 2}) << "1201";
        QTest::newRow("negative goods line") << "/api/Stamp/StampSave" << goods({-1, 3}) << "1201";
        QTest::newRow("goods line over 99") << "/api/Stamp/StampSave" << goods({100, -98}) << "1201";
        QTest::newRow("fractional count") << "/api/Stamp/StampSave" << goods({1.5, 2}) << "1201";
        // Converting a double to an integer type that cannot hold it is undefined in C++, so the
        // range must be checked while the count is still a double.
        QTest::newRow("count of 1e300") << "/api/Stamp/StampSave" << goods({1e300, 2}) << "1201";
        // Each 9e18 fits a signed 64-bit integer, whose limit is about 9.22e18, but two of them
        // added do not. Checking each line before adding avoids the overflow.
        QTest::newRow("counts past the integer range")
            << "/api/Stamp/StampSave" << goods({9e18, 9e18, 2}) << "1201";
        QTest::newRow("other product, negative count") << "/api/Stamp/StampSave" << otherProduct << "1201";
        QTest::newRow("grant of another brand") << "/api/Stamp/StampSave" << otherBrand << "1101";
        QTest::newRow("grant to nobody") << "/api/Stamp/StampSave" << unknownMember << "1003";
        QTest::newRow("grant of no stamps") << "/api/Stamp/StampSave" << noStamps << "1201";
        QTest::newRow("goods disagree") << "/api/Stamp/StampSave" << goodsDisagree << "1201";
        QTest::newRow("cancel of no grant")
            << "/api/Stamp/StampSaveCancel"
            << QJsonObject{{"order_no", "O0101000120000101000000"}, {"conf_no", ""}} << "1202";
        QTest::newRow("use for another shop") << "/api/Coupon/CouponUse" << useElsewhere << "1102";
        QTest::newRow("use of no coupon") << "/api/Coupon/CouponUse" << noSuchCoupon << "1301";
        QTest::newRow("cancel of no use")
            << "/api/Coupon/CouponUseCancel" << QJsonObject{{"order_no", ""}, {"conf_no", "CF000"}} << "1305";
    }

    void writeRefusals() {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(QString, resultCd);
        // The demo member's lists are read before and after the call, so a refusal that still
        // wrote a stamp row or touched one of the coupons would show as a difference.
        const QJsonObject before = detailOf(QStringLiteral("01012341234"));
        const ApiResponse response = post(path, body);
        // A refusal by rule is an ordinary answer with status 200; the reason is in resultCd.
        QCOMPARE(response.status, 200);
        QCOMPARE(resultOf(response), resultCd);
        // The range spans the precomposed Hangul syllables, so a single Korean one in the message
        // is enough.
        static const QRegularExpression hangul(QStringLiteral("[가-힣]"));
        QVERIFY(hangul.match(response.json.value("resultMsg").toString()).hasMatch());
        const QJsonObject after = detailOf(QStringLiteral("01012341234"));
        QCOMPARE(after.value("stampLists"), before.value("stampLists"));
        QCOMPARE(after.value("couponLists"), before.value("couponLists"));
    }

    // Here the HTTP status reports the failure as well, and resultCd is an 8 followed by that
    // status, as in 413 and 8413. The exception is the detail of an unknown member: status 404
    // with the rule code 1003.
    void malformedRequestsAreRefusedCleanly_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("resultCd");
        QTest::newRow("not JSON") << "/api/Member/SearchMember" << QByteArray("{\"hp\":") << 400 << "8400";
        QTest::newRow("an array") << "/api/Member/SearchMember" << QByteArray("[\"1234\"]") << 400 << "8400";
        QTest::newRow("empty body") << "/api/Stamp/StampSave" << QByteArray() << 400 << "8400";
        QTest::newRow("number for text")
            << "/api/Member/SearchMember" << QByteArray(R"({"hp":1234})") << 400 << "8400";
        QTest::newRow("goods not a list")
            << "/api/Stamp/StampSave"
            << QByteArray(R"({"brand_id":"00000002","branch_id":"0101","order_no":"O1",)"
                          R"("hp":"01012341234","total_product_cnt":"1","goods":"x"})")
            << 400 << "8400";
        // A memo of 201 characters is refused as a whole, not cut to a length that fits. The raw
        // strings before and after it hold the quotes that open and close the memo.
        QTest::newRow("memo too long")
            << "/api/Stamp/StampSave"
            << QByteArray(R"({"brand_id":"00000002","branch_id":"0101","order_no":"O1","hp":"01012341234",)"
                          R"("total_product_cnt":"1","memo":")" +
                          QByteArray(201, 'm') + R"("})")
            << 400 << "8400";
        QTest::newRow("detail without serial")
            << "/api/Member/MemberDetailInfo" << QByteArray(R"({"hp":"01012341234"})") << 400 << "8400";
        QTest::newRow("detail of nobody")
            << "/api/Member/MemberDetailInfo" << QByteArray(R"({"hp":"01012341234","mbrsn":"99999"})") << 404
            << "1003";
        // The padding sits inside valid JSON, so the size of the body is the only thing wrong: 70
        // KiB against a limit of 64.
        QByteArray oversized = "{\"hp\":\"1234\",\"pad\":\"" + QByteArray(70 * 1024, 'x') + "\"}";
        QTest::newRow("over 64 KiB") << "/api/Member/SearchMember" << oversized << 413 << "8413";
        QTest::newRow("unknown path") << "/api/Member/Delete" << QByteArray("{}") << 404 << "8404";
        QTest::newRow("version call by POST")
            << "/api/Agent/GetAgentVersionInfo" << QByteArray("{}") << 405 << "8405";
    }

    void malformedRequestsAreRefusedCleanly() {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, resultCd);
        // Sent with a valid token, so that a 401 cannot take the place of the refusal the row
        // expects.
        const ApiResponse response = m_client->post(path, body, m_token);
        QCOMPARE(response.status, status);
        QCOMPARE(response.contentType, QByteArrayLiteral("application/json; charset=utf-8"));
        QCOMPARE(resultOf(response), resultCd);
        QVERIFY(!response.json.value("resultMsg").toString().isEmpty());
        QCOMPARE(search(QStringLiteral("1234")).status, 200); // still serving
    }

    // These requests carry no Authorization header. One whose head is accepted therefore ends in
    // 401, which sets it apart from those refused for the head itself with 400, 411, 413 or 431.
    void aRequestHeadIsCheckedBeforeItsBody_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("ten megabytes announced")
            << QByteArray("Content-Length: 10485760\r\n") << QByteArray() << QByteArray("HTTP/1.1 413");
        // A chunked body does not announce its full length, so there is nothing to hold against
        // the limit beforehand; 411 asks the sender for a length.
        QTest::newRow("chunked") << QByteArray("Transfer-Encoding: chunked\r\n") << QByteArray()
                                 << QByteArray("HTTP/1.1 411");
        QTest::newRow("oversized head") << QByteArray("X-Padding: ") + QByteArray(20 * 1024, 'x') + "\r\n"
                                        << QByteArray() << QByteArray("HTTP/1.1 431");
        // Which length holds would be anyone's guess; one reader of the request could take the other's body.
        QTest::newRow("two different lengths") << QByteArray("Content-Length: 2\r\nContent-Length: 7\r\n")
                                               << QByteArray("{}") << QByteArray("HTTP/1.1 400");
        QTest::newRow("a list of two lengths")
            << QByteArray("Content-Length: 2, 7\r\n") << QByteArray("{}") << QByteArray("HTTP/1.1 400");
        QTest::newRow("a length that is no number")
            << QByteArray("Content-Length: two\r\n") << QByteArray("{}") << QByteArray("HTTP/1.1 400");
        QTest::newRow("a negative length")
            << QByteArray("Content-Length: -2\r\n") << QByteArray("{}") << QByteArray("HTTP/1.1 400");
        // Read as usual: the call then wants its token.
        QTest::newRow("the same length twice") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n")
                                               << QByteArray("{}") << QByteArray("HTTP/1.1 401");
        QTest::newRow("the same length listed twice")
            << QByteArray("Content-Length: 2, 2\r\n") << QByteArray("{}") << QByteArray("HTTP/1.1 401");
    }

    void aRequestHeadIsCheckedBeforeItsBody() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, statusLine);
        // Qt's network classes write a well-formed head of their own, so heads like these have to
        // go over a plain socket.
        QTcpSocket socket;
        socket.connectToHost(m_backoffice->baseUrl().host(), quint16(m_backoffice->baseUrl().port()));
        QVERIFY(socket.waitForConnected(10000));
        // A refusal must not wait for a body that never comes.
        socket.write("POST /api/Member/SearchMember HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                     "application/json\r\n" +
                     head + "\r\n" + body);
        QByteArray answer;
        // The macro evaluates its expression repeatedly while events run, so the += gathers the
        // answer across polls. The first closing brace counts as the end of the JSON answer;
        // waiting for the connection to close could take longer than the answer itself.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("}"), 10000);
        QVERIFY2(answer.startsWith(statusLine), answer.constData());
        QVERIFY(answer.contains("application/json"));
        QVERIFY(answer.contains("\"resultCd\""));
        QCOMPARE(search(QStringLiteral("1234")).status, 200);
    }

    // A folded line continues the header before it: the HTTP server joins them, a reader line by line does
    // not, so the two could disagree on the length or the coding of the body.
    void foldedHeaderLinesAreRefused_data() {
        // The test puts the length of the body in place of %1. Each row has a phone number of its
        // own, so what one row does cannot decide the outcome of another.
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QByteArray>("framing");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("folded Transfer-Encoding")
            << "01076543801" << QByteArray("Transfer-Encoding:\r\n chunked\r\n") << true;
        QTest::newRow("folded Content-Length")
            << "01076543802" << QByteArray("Content-Length:\r\n\t%1\r\n") << false;
        // The folded header has no bearing on the body, and the Content-Length is a plain one.
        // Folding is refused here all the same, so the server need not judge which headers matter.
        QTest::newRow("folded ordinary header")
            << "01076543803" << QByteArray("X-Note: first\r\n second\r\nContent-Length: %1\r\n") << false;
    }

    void foldedHeaderLinesAreRefused() {
        QFETCH(QString, hp);
        QFETCH(QByteArray, framing);
        QFETCH(bool, chunked);
        // A registration: had the route run, the member would be found afterwards.
        const QByteArray json =
            QJsonDocument(QJsonObject{{"hp", hp}, {"joinType", "PC"}}).toJson(QJsonDocument::Compact);
        // One chunk with its size in hexadecimal, then the chunk of size zero that ends the body.
        // The JSON here is 36 bytes long, so its size line reads 24.
        const QByteArray body =
            chunked ? QByteArray::number(json.size(), 16) + "\r\n" + json + "\r\n0\r\n\r\n" : json;
        QTcpSocket socket;
        socket.connectToHost(m_backoffice->baseUrl().host(), quint16(m_backoffice->baseUrl().port()));
        QVERIFY(socket.waitForConnected(10000));
        // Token, route and body are all in order, which leaves the folded line as the only reason
        // for the 400.
        socket.write("POST /api/Member/AddTempMember HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                     "application/json\r\nAuthorization: Bearer " +
                     m_token.toLatin1() + "\r\n" + framing.replace("%1", QByteArray::number(json.size())) +
                     "\r\n" + body);
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("}"), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        QVERIFY(answer.contains("\"resultCd\":\"8400\""));
        // Other members may share the last four digits, so the full number is compared. Finding
        // nobody passes as well, since the loop then has no rows.
        for (const QJsonValue& row : search(hp.right(4)).json.value("memberInfos").toArray())
            QVERIFY(row.toObject().value("cell").toString() != hp);
    }

    // The HTTP server skips blank lines and blanks before a request; a guard that read them as a head of
    // their own would let the request behind them through unjudged. Nothing may come before the request
    // line: such a request is refused before anything else of it is read.
    void aRequestOpensWithItsRequestLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("hp");
        QTest::newRow("blank line") << QByteArray("\r\n") << "01076543811";
        QTest::newRow("line of blanks") << QByteArray("\t\r\n\r\n") << "01076543812";
        QTest::newRow("bare line feed") << QByteArray("\n") << "01076543813";
        QTest::newRow("space") << QByteArray(" ") << "01076543814";
        QTest::newRow("vertical tab") << QByteArray("\v") << "01076543815";
    }

    void aRequestOpensWithItsRequestLine() {
        QFETCH(QByteArray, before);
        QFETCH(QString, hp);
        // A registration: had the route run, the member would be found afterwards.
        const QByteArray json =
            QJsonDocument(QJsonObject{{"hp", hp}, {"joinType", "PC"}}).toJson(QJsonDocument::Compact);
        const QByteArray request =
            "POST /api/Member/AddTempMember HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/json\r\nAuthorization: Bearer " +
            m_token.toLatin1() + "\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
        QTcpSocket socket;
        socket.connectToHost(m_backoffice->baseUrl().host(), quint16(m_backoffice->baseUrl().port()));
        QVERIFY(socket.waitForConnected(10000));
        socket.write(before + request);
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("}"), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 400"), answer.constData());
        QVERIFY(answer.contains("\"resultCd\":\"8400\""));
        for (const QJsonValue& row : search(hp.right(4)).json.value("memberInfos").toArray())
            QVERIFY(row.toObject().value("cell").toString() != hp);

        // A body over the limit behind the same lines is refused from what comes first, not read.
        QTcpSocket large;
        large.connectToHost(m_backoffice->baseUrl().host(), quint16(m_backoffice->baseUrl().port()));
        QVERIFY(large.waitForConnected(10000));
        large.write(before +
                    "POST /api/Member/SearchMember HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 409600"
                    "\r\n\r\n");
        QByteArray refusal;
        QTRY_VERIFY_WITH_TIMEOUT((refusal += large.readAll()).contains("}"), 10000);
        QVERIFY2(refusal.startsWith("HTTP/1.1 400"), refusal.constData());
    }

    void versionCall_data() {
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("resultCd");
        QTest::newRow("windows agent") << "windows_agent"
                                       << "0000";
        QTest::newRow("unknown agent") << "mac_agent"
                                       << "1501";
    }

    void versionCall() {
        QFETCH(QString, agent);
        QFETCH(QString, resultCd);
        // Called without a token, which the paths in protectedPaths would answer with 401. An
        // unknown agent still gets status 200 and its name back, and is told by the code 1501.
        const ApiResponse response =
            m_client->get(QStringLiteral("/api/Agent/GetAgentVersionInfo?agent_nm=") + agent);
        QCOMPARE(response.status, 200);
        QCOMPARE(resultOf(response), resultCd);
        QCOMPARE(response.json.value("agentNm").toString(), agent);
        if (resultCd == QLatin1String("0000")) {
            QCOMPARE(response.json.value("latestVer").toString(), QStringLiteral("2.0.2"));
            QCOMPARE(response.json.value("downloadUrl").toString(),
                     QStringLiteral("https://example.com/stampdesk-setup.exe"));
        }
    }

    void theLogHasOneLinePerRequestAndNoSecrets() {
        m_client->signIn(BackofficeProcess::demoUserId(), BackofficeProcess::demoPassword());
        // Not four digits, but the refusal has status 200 and so is logged like any other search.
        // The odd text is used nowhere else here, so finding it in the output would mean that a
        // body was logged.
        search(QStringLiteral("7q7q"));
        QTRY_VERIFY(m_backoffice->output().contains(QStringLiteral("POST /api/Member/SearchMember 200")));
        const QString output = m_backoffice->output();
        // MultilineOption lets ^ and $ match at each line, so the entry must be a line of its own
        // with method, path, status and duration and nothing after them.
        static const QRegularExpression requestLine(QStringLiteral("^POST /api/Auth/GetToken 200 \\d+ ms$"),
                                                    QRegularExpression::MultilineOption);
        QVERIFY(requestLine.match(output).hasMatch());
        QVERIFY(!output.contains(BackofficeProcess::demoPassword()));
        // Section 2 is the signature, without which the token is worth nothing. Searching for that
        // part also finds a token logged in full.
        QVERIFY(!output.contains(m_token.section(QLatin1Char('.'), 2)));
        QVERIFY(!output.contains(QStringLiteral("7q7q"))); // no bodies
        QVERIFY(!output.contains(QString::fromLatin1(signingKey)));
    }

    // A percent-encoded line end in the path is decoded by the HTTP server: the log must not take it as one.
    void requestTextCannotForgeALogLine_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("logged");
        // The path decodes to a line end followed by what looks like the log line of a sign-in.
        // The log must show line ends and blanks within the path as \x and two hex digits, so the
        // entry stays on one line and its real status, 404, still stands in its place.
        QTest::newRow("unknown path")
            << QByteArray(
                   "GET /api/%0D%0APOST%20/api/Auth/GetToken%20200%20412%20ms HTTP/1.1\r\nHost: x\r\n\r\n")
            << R"(GET /api/\x0d\x0aPOST\x20/api/Auth/GetToken\x20200\x20412\x20ms 404 )";
        // Refused with 413 from the announced length alone, so this covers the log line of a
        // refusal that needs no body. The path holds the escape character twice, once
        // percent-encoded and once raw, and both must come out as \x1b.
        QTest::newRow("refused from its head")
            << QByteArray(
                   "POST /api/%0A%1B[2J\x1b[2J HTTP/1.1\r\nHost: x\r\nContent-Length: 10485760\r\n\r\n")
            << R"(POST /api/\x0a\x1b[2J\x1b[2J 413 )";
    }

    void requestTextCannotForgeALogLine() {
        QFETCH(QByteArray, request);
        QFETCH(QString, logged);
        QTcpSocket socket;
        socket.connectToHost(m_backoffice->baseUrl().host(), quint16(m_backoffice->baseUrl().port()));
        QVERIFY(socket.waitForConnected(10000));
        // Written as raw bytes, so that no URL class changes the path on its way to the server.
        socket.write(request);
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("}"), 10000);
        // The log line can arrive later than the answer, so the output is polled for it. The copy
        // for the checks below is taken only afterwards.
        QTRY_VERIFY(m_backoffice->output().contains(logged));
        const QString output = m_backoffice->output();
        QVERIFY(!output.contains(QLatin1Char('\r')));
        QVERIFY(!output.contains(QLatin1Char('\x1b')));
        // The line end in front is what counts: the words must not begin a line of the log. The
        // \x20 in the expected text above already keeps them from appearing in plain form.
        QVERIFY(!output.contains(QStringLiteral("\nPOST /api/Auth/GetToken 200 412 ms")));
    }

private:
    // Adds the demo account's token to the call. Tests that need another token, or none, go to
    // m_client or the network directly.
    ApiResponse post(const QString& path, const QJsonObject& body) {
        return m_client->post(path, body, m_token);
    }

    // An empty token stands for the demo account's, so this helper cannot send a search without
    // one.
    ApiResponse search(const QString& digits, const QString& token = {}) {
        return m_client->post(QStringLiteral("/api/Member/SearchMember"),
                              QJsonObject{{"hp", digits}, {"mbrSn", ""}}, token.isEmpty() ? m_token : token);
    }

    // Searches by the last four digits, picks the row with the full number and asks for the detail
    // with the serial found there. The result is an empty object when the number is not found or
    // the detail is refused.
    QJsonObject detailOf(const QString& hp) {
        const QJsonArray rows = search(hp.right(4)).json.value("memberInfos").toArray();
        for (const QJsonValue& row : rows) {
            if (row.toObject().value("cell").toString() == hp) {
                // The serial is passed on as the text the search gave. Its key is mbrsn in this
                // call but mbrSn in the search.
                const ApiResponse response =
                    post(QStringLiteral("/api/Member/MemberDetailInfo"),
                         QJsonObject{{"hp", hp}, {"mbrsn", row.toObject().value("mbrSn")}});
                if (response.status == 200)
                    return response.json;
            }
        }
        return {};
    }

    // Hands the number back so that a test can register and name it in one step. The answer is not
    // looked at here: without the member, a grant that follows is refused with 1003.
    QString registerMember(const QString& hp) {
        post(QStringLiteral("/api/Member/AddTempMember"), QJsonObject{{"hp", hp}, {"joinType", "PC"}});
        return hp;
    }

    static QString resultOf(const ApiResponse& response) {
        return response.json.value("resultCd").toString();
    }

    // Order numbers as the counter makes them, one second apart so that none repeats.
    QString newOrderNo() {
        // The time is Korea's, moved on by one more second at each call. Two calls at 10:00:00
        // give numbers ending in 100001 and 100002, although the clock has not moved between them.
        const QDateTime at = QDateTime::currentDateTimeUtc().toOffsetFromUtc(9 * 3600).addSecs(++m_orders);
        return QStringLiteral("O0101") + QStringLiteral("0001") +
               at.toString(QStringLiteral("yyyyMMddHHmmss"));
    }

    // The grant body exactly as the counter program sends it.
    static QJsonObject grantBody(const QString& hp, int count, const QString& orderNo) {
        // The count goes in twice, as text in total_product_cnt and as a number in the goods line.
        // The server refuses a body in which they differ, so a test that changes one of them gets
        // 1201.
        return QJsonObject{
            {"brand_id", brandId},
            {"branch_id", BackofficeProcess::demoShopCd()},
            {"pos_no", "0001"},
            {"order_no", orderNo},
            {"conf_no", ""},
            {"barcode_no", ""},
            {"hp", hp},
            {"total_product_cnt", QString::number(count)},
            {"total_price", "0"},
            {"goods", QJsonArray{QJsonObject{{"no", 0},
                                             {"code", "99990001"},
                                             {"name", "스탬프적립상품"},
                                             {"price", 0},
                                             {"count", count},
                                             {"totalprice", 0}}}},
        };
    }

    // Members are destroyed in reverse order, so the directory with the key file is removed only
    // after the client and the server object are gone.
    QTemporaryDir m_keyDir;
    QString m_keyFile;
    std::unique_ptr<BackofficeProcess> m_backoffice;
    std::unique_ptr<ApiClient> m_client;
    // Set in initTestCase, which runs before any _data slot, so the rows that build on it find it
    // filled. Its twelve hours cover the whole run.
    QString m_token;
    // Counts through the whole run and is not reset between tests, because the server remembers
    // the order numbers of the earlier ones.
    int m_orders = 0;
};

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included below,
// where the definition is visible.
STAMPDESK_TEST_MAIN(BackofficeApiTest)
#include "backoffice_api_test.moc"
