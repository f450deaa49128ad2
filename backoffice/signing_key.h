#pragma once

#include <QByteArray>
#include <QString>

struct SigningKey {
    QByteArray key;
    QString error; // set when no key could be had
    bool created = false;
};

// The token signing key: the content of a file readable by its owner only, surrounding blanks removed,
// at least 32 bytes. With createIfMissing, a missing file is created with 32 random bytes (hex) and mode
// 0600. The key is never printed.
SigningKey loadOrCreateSigningKey(const QString& path, bool createIfMissing);
