#include "app/core/model/base64url.h"

#include <QStringDecoder>

std::optional<QByteArray> decodeBase64Url(QStringView text) {
    QByteArray standard;
    standard.reserve(text.size() + 3);
    qsizetype padding = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'=') {
            ++padding;
            standard.append('=');
            continue;
        }
        if (padding > 0) {
            return std::nullopt; // data after padding
        }
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' ||
            u == u'/') {
            standard.append(static_cast<char>(u));
        } else if (u == u'-') {
            standard.append('+');
        } else if (u == u'_') {
            standard.append('/');
        } else {
            return std::nullopt;
        }
    }
    if (padding > 2) {
        return std::nullopt;
    }
    const qsizetype dataLength = standard.size() - padding;
    if (dataLength % 4 == 1) {
        return std::nullopt; // no whole byte can end there
    }
    if (padding == 0) {
        while (standard.size() % 4 != 0) {
            standard.append('=');
        }
    } else if (standard.size() % 4 != 0) {
        return std::nullopt;
    }
    auto result = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}
