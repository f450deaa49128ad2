#pragma once

#include <QString>

// Salted PBKDF2-HMAC-SHA256. The stored form carries its own iteration count and salt
// ("pbkdf2-sha256$<iterations>$<salt>$<hash>", base64), so raising the count later keeps old hashes valid.
class PasswordHasher {
public:
    static constexpr int defaultIterations = 210000;
    static constexpr int minimumIterations = 1000;

    explicit PasswordHasher(int iterations = defaultIterations);

    int iterations() const { return m_iterations; }
    QString hash(const QString& password) const;

    // False for a wrong password and for a stored value that is not one of ours.
    static bool verify(const QString& password, const QString& stored);

private:
    int m_iterations;
};
