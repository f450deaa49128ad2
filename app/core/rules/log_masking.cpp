#include "app/core/rules/log_masking.h"

#include <QRegularExpression>

namespace {

const QString kMasked = QStringLiteral("***");

// Members whose value is a secret or private whatever its shape: "token", "jwt_token",
// "password", "memo", "ifCpnMemo" and their kin. The value is a JSON string (escapes included) or
// anything up to the next separator.
const QRegularExpression& secretMember() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(("[^"]*(?:token|passw|passwd|pwd|secret|memo|authorization)[^"]*"\s*:\s*))"
                       R"((?:"(?:[^"\\]|\\.)*"?|[^,}\]\s]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The same words in free text: "password=...", "token: ...".
const QRegularExpression& secretAssignment() {
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(\b((?:jwt_?|access_?|refresh_?)?(?:token|password|passwd|pwd|memo)\s*[=:]\s*)(?!\*\*\*)[^\s,;&]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& bearerCredential() {
    static const QRegularExpression pattern(QStringLiteral(R"(\b(Bearer\s+)[^\s",;]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Three dot-separated base64 parts, in either alphabet and padded or not: a JWT whatever its
// header. A JSON header always encodes to "eyJ", so a lone part beginning so is a piece of one.
const QRegularExpression& tokenShape() {
    static const QRegularExpression pattern(QStringLiteral(
        R"([A-Za-z0-9_\-+/]{8,}={0,2}\.[A-Za-z0-9_\-+/]{8,}={0,2}\.[A-Za-z0-9_\-+/=]*|eyJ[A-Za-z0-9_\-+/=.]{5,})"));
    return pattern;
}

// 010/011/016-019, then three or four digits, then four: with or without hyphens, dots or spaces
// between the groups, or from abroad as +82 (or 82) and the prefix without its 0. A longer run of
// digits (an order number, a date) is left alone.
const QRegularExpression& mobileNumber() {
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![0-9])(?:(?:\+\s?)?82[\s.\-]?\(?0?\)?|0)1[016-9]\)?[\s.\-]?[0-9]{3,4}[\s.\-]?([0-9]{4})(?![0-9]))"));
    return pattern;
}

} // namespace

QString maskSecrets(const QString& text) {
    QString masked = text;
    masked.replace(secretMember(), QStringLiteral("\\1\"") + kMasked + QLatin1Char('"'));
    masked.replace(bearerCredential(), QStringLiteral("\\1") + kMasked);
    masked.replace(secretAssignment(), QStringLiteral("\\1") + kMasked);
    masked.replace(tokenShape(), kMasked);
    masked.replace(mobileNumber(), QStringLiteral("***-****-\\1"));
    return masked;
}
