/*
 * Builds tokens from a fixed header, a chosen payload and a fixed signature part, so two tokens
 * differ in nothing but the payload bytes and their encoding. The JSON form dumps its payload and
 * goes through the byte form.
 */
#include "support/test_tokens.h"

namespace TestTokens {

// The bytes are not parsed here, so a payload that is not valid JSON can be wrapped too.
QString fromPayloadBytes(const QByteArray& payloadBytes, Encoding encoding) {
    QByteArray::Base64Options options;
    switch (encoding) {
    case Encoding::base64Url:
        options = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
        break;
    case Encoding::base64UrlPadded:
        options = QByteArray::Base64UrlEncoding;
        break;
    case Encoding::standardAlphabet:
        options = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;
        break;
    }
    // The header is encoded the same way whatever `encoding` says; that choice reaches the payload
    // part alone.
    const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})")
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QString::fromLatin1(header + '.' + payloadBytes.toBase64(options) + ".c2lnbmF0dXJl");
}

QString fromPayload(const nlohmann::json& payload, Encoding encoding) {
    return fromPayloadBytes(QByteArray::fromStdString(payload.dump()), encoding);
}

} // namespace TestTokens
