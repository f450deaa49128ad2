#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

#include <optional>

// HS256 JSON Web Tokens. HS256 is the only algorithm accepted, so a token cannot choose a weaker one
// (such as "none") for itself.
class JwtCodec {
public:
    explicit JwtCodec(QByteArray key);

    QByteArray encode(const QJsonObject& payload) const;

    // The payload of a well-formed token signed with this key; whether it has expired is the caller's call.
    std::optional<QJsonObject> decodeVerified(QByteArrayView token) const;

private:
    QByteArray signature(QByteArrayView signingInput) const;

    QByteArray m_key;
};
