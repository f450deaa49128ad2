/*
 * Checks that the codec reads back what it signed and refuses tokens that are forged, malformed or
 * signed differently. Tokens come either from the codec itself or from a helper that builds them
 * independently with Qt's HMAC, which allows headers and payloads of any shape to carry a valid
 * signature. The refused tokens are data rows run through a single check.
 */
#include "backoffice/jwt_codec.h"

#include "support/test_main.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTest>

namespace {

const QByteArray key = QByteArrayLiteral("0123456789abcdef0123456789abcdef");

// JWT parts use the URL alphabet without '=' padding, for the JSON parts and the raw signature
// bytes alike.
QByteArray part(const QByteArray& json) {
    return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token made by hand, signed with `signingKey` over whatever header and payload it is given.
QByteArray handMade(const QByteArray& header, const QByteArray& payload, const QByteArray& signingKey = key) {
    const QByteArray input = part(header) + '.' + part(payload);
    return input + '.' +
           part(QMessageAuthenticationCode::hash(input, signingKey, QCryptographicHash::Sha256));
}

} // namespace

class JwtCodecTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsThePayload() {
        const JwtCodec codec(key);
        // The Korean shop name shows that text beyond ASCII survives, and exp must come back as a
        // number to compare equal.
        const QJsonObject payload{{"userid", "demo"}, {"shopnm", "메이플로스트 강남점"}, {"exp", 1797349939}};
        const QByteArray token = codec.encode(payload);
        // Two dots separate the three parts: header, payload and signature.
        QCOMPARE(token.count('.'), 2);
        QVERIFY(!token.contains('='));
        const auto decoded = codec.decodeVerified(token);
        QVERIFY(decoded);
        QCOMPARE(*decoded, payload);
        const auto header = QJsonDocument::fromJson(
            QByteArray::fromBase64(token.first(token.indexOf('.')), QByteArray::Base64UrlEncoding));
        QCOMPARE(header.object().value("alg").toString(), QStringLiteral("HS256"));
    }

    void refusesTokensNotSignedByItsKey_data() {
        QTest::addColumn<QByteArray>("token");
        const QByteArray header = R"({"alg":"HS256","typ":"JWT"})";
        const QByteArray payload = R"({"userid":"demo"})";
        const QByteArray good = handMade(header, payload);
        QByteArray flippedSignature = good;
        flippedSignature[flippedSignature.size() - 2] = flippedSignature.back() == 'A' ? 'B' : 'A';
        QByteArray otherPayload = good;
        otherPayload.replace(part(payload), part(R"({"userid":"boss"})"));

        QTest::newRow("other key") << handMade(header, payload,
                                               QByteArrayLiteral("another-key-another-key-another!!"));
        QTest::newRow("changed signature") << flippedSignature;
        QTest::newRow("changed payload") << otherPayload;
        // The trailing dot leaves an empty third part, the form of an unsigned token.
        QTest::newRow("alg none") << part(R"({"alg":"none"})") + '.' + part(payload) + '.';
        // The signature is a correct HMAC-SHA256 made with the right key, so only the alg named in
        // the header can cause the refusal.
        QTest::newRow("alg HS512 with our signature") << handMade(R"({"alg":"HS512"})", payload);
        QTest::newRow("two parts") << part(header) + '.' + part(payload);
        // The first three parts are a valid token; the extra part alone must make it fail.
        QTest::newRow("four parts") << good + ".x";
        QTest::newRow("payload not base64url") << handMade(header, payload).replace(part(payload), "*%*");
        // Correctly signed and valid JSON, but an array cannot be returned as a QJsonObject.
        QTest::newRow("payload not an object") << handMade(header, "[1,2]");
        QTest::newRow("empty") << QByteArray();
    }

    void refusesTokensNotSignedByItsKey() {
        QFETCH(QByteArray, token);
        QVERIFY(!JwtCodec(key).decodeVerified(token));
    }

    void acceptsATokenSignedElsewhereWithTheSameKey() {
        // This header has no typ, so a token must be accepted without one.
        const auto decoded =
            JwtCodec(key).decodeVerified(handMade(R"({"alg":"HS256"})", R"({"userid":"demo"})"));
        QVERIFY(decoded);
        QCOMPARE(decoded->value("userid").toString(), QStringLiteral("demo"));
    }
};

STAMPDESK_TEST_MAIN(JwtCodecTest)
#include "jwt_codec_test.moc"
