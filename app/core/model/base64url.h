#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// base64url (RFC 4648 §5) as tokens use it: the standard alphabet's "+" and "/" are accepted as
// well, and missing "=" padding is supplied. Any other character is an error.
std::optional<QByteArray> decodeBase64Url(QStringView text);

// UTF-8 that must be well formed: a malformed sequence is an error, never a replacement character.
std::optional<QString> decodeStrictUtf8(const QByteArray& bytes);
