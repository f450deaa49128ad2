/*
 * Builds and checks tokens of three base64url parts joined by dots: header, payload and an
 * HMAC-SHA256 over the first two. Both directions get the MAC from signature with the same key.
 * Checking keeps a fixed order of dot layout, signature, header algorithm and payload, so no JSON
 * is parsed until the signature has matched.
 */
#include "backoffice/jwt_codec.h"

#include "backoffice/secure_compare.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QJsonObject> decodeJsonPart(QByteArrayView part) {
    // Without the abort option Qt skips characters outside the alphabet, and several spellings of
    // a part would decode to the same bytes.
    auto decoded = QByteArray::fromBase64Encoding(part.toByteArray(),
                                                  base64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

JwtCodec::JwtCodec(QByteArray key)
    : m_key(std::move(key)) {}

QByteArray JwtCodec::encode(const QJsonObject& payload) const {
    const QJsonObject header{{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray signingInput = QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(base64Url) +
                                    '.' +
                                    QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(base64Url);
    return signingInput + '.' + signature(signingInput);
}

std::optional<QJsonObject> JwtCodec::decodeVerified(QByteArrayView token) const {
    const qsizetype firstDot = token.indexOf('.');
    const qsizetype lastDot = token.lastIndexOf('.');
    // Exactly two dots and a non-empty header are required. "a.b.c" has its outer dots at 1 and 3
    // and passes; "a.b" has a single dot, and "a.b.c.d" has a third between the outer two.
    if (firstDot <= 0 || lastDot == firstDot ||
        token.sliced(firstDot + 1, lastDot - firstDot - 1).contains('.'))
        return std::nullopt;
    // The MAC covers the text as received, not JSON written anew, so the sender's key order and
    // spacing do not matter.
    const QByteArrayView signingInput = token.first(lastDot);
    if (!constantTimeEquals(signature(signingInput), token.sliced(lastDot + 1)))
        return std::nullopt;

    const auto header = decodeJsonPart(token.first(firstDot));
    if (!header || header->value("alg").toString() != QLatin1String("HS256"))
        return std::nullopt;
    return decodeJsonPart(token.sliced(firstDot + 1, lastDot - firstDot - 1));
}

QByteArray JwtCodec::signature(QByteArrayView signingInput) const {
    return QMessageAuthenticationCode::hash(signingInput.toByteArray(), m_key, QCryptographicHash::Sha256)
        .toBase64(base64Url);
}
