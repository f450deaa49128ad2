/*
 * Obtains the token signing key from a file, creating that file on request. A failure comes back
 * as a SigningKey with an empty key and a filled error, so callers look at error before using key.
 * The created flag tells a new key from a loaded one.
 */
#include "backoffice/signing_key.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// Counts random bytes when a key is made and characters of the file's text when one is loaded,
// since the hex is never decoded.
constexpr qsizetype minimumKeyBytes = 32;

constexpr QFileDevice::Permissions sharedPermissions = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                       QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                       QFileDevice::WriteOther | QFileDevice::ExeOther;

SigningKey failure(const QString& error) {
    return SigningKey{.key = {}, .error = error, .created = false};
}

// The 32 random bytes become 64 hex characters, and that text itself is the key. The returned key
// leaves out the newline written to the file, just as loading trims it, so this run and the next
// sign with the same bytes.
SigningKey createKeyFile(const QString& path) {
    QByteArray raw(minimumKeyBytes, Qt::Uninitialized);
    for (char& byte : raw)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    const QByteArray key = raw.toHex();

    QFile file(path);
    // NewOnly with the permissions given at creation: the key is never on disk with a wider mode.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failure(
            QStringLiteral("cannot create the signing key file %1: %2").arg(path, file.errorString()));
    // The expected count is 65, the key and its newline; the flush brings out errors that
    // buffering would hide.
    if (file.write(key + '\n') != key.size() + 1 || !file.flush())
        return failure(
            QStringLiteral("cannot write the signing key file %1: %2").arg(path, file.errorString()));
    return SigningKey{.key = key, .error = {}, .created = true};
}

} // namespace

SigningKey loadOrCreateSigningKey(const QString& path, bool createIfMissing) {
    if (!QFileInfo::exists(path)) {
        if (createIfMissing)
            return createKeyFile(path);
        return failure(QStringLiteral("the signing key file %1 does not exist").arg(path));
    }
#ifdef Q_OS_UNIX
    // A single group or other bit is enough to refuse, so 0640 fails and 0600 passes. The check
    // comes before the file is opened.
    if (QFile::permissions(path) & sharedPermissions)
        return failure(
            QStringLiteral("the signing key file %1 is accessible to other users; restrict it with chmod 600")
                .arg(path));
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(
            QStringLiteral("cannot read the signing key file %1: %2").arg(path, file.errorString()));
    const QByteArray key = file.readAll().trimmed();
    if (key.size() < minimumKeyBytes)
        return failure(
            QStringLiteral("the signing key in %1 is shorter than %2 bytes").arg(path).arg(minimumKeyBytes));
    return SigningKey{.key = key, .error = {}, .created = false};
}
