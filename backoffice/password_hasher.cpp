/*
 * Turns a password into a text of four fields joined by '$', and checks a password against such a
 * text. verify takes the salt and iteration count from the stored text, not from an object's
 * setting, so derive sees the same inputs both times. Neither base64 nor the scheme name contains
 * '$', so the split is unambiguous.
 */
#include "backoffice/password_hasher.h"

#include "backoffice/secure_compare.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

constexpr auto scheme = "pbkdf2-sha256";
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// A corrupt or hostile stored value must not make one sign-in run for minutes.
constexpr int maximumIterations = 10'000'000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              hashBytes);
}

} // namespace

// A lower count is raised, 500 to 1000 for example, because verify rejects anything below the
// minimum and would refuse hashes made with it.
PasswordHasher::PasswordHasher(int iterations)
    : m_iterations(std::max(iterations, minimumIterations)) {}

QString PasswordHasher::hash(const QString& password) const {
    // fillRange works on 32-bit words, so the 16 salt bytes are drawn as four of them from the
    // system's generator.
    std::array<quint32, saltBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), saltBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(scheme))
        .arg(m_iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(derive(password, salt, m_iterations).toBase64()));
}

bool PasswordHasher::verify(const QString& password, const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(scheme))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < minimumIterations || iterations > maximumIterations)
        return false;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto expected =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty salt or a hash of another length is refused before the costly derivation. The
    // comparison below therefore gets 32 bytes on both sides.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() != hashBytes)
        return false;
    return constantTimeEquals(derive(password, *salt, iterations), *expected);
}
