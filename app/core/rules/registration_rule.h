#pragma once

#include <QRegularExpression>
#include <QString>

// Which numbers may be registered as a temporary member: a Korean mobile number of eleven digits,
// 010, 011 or 016 to 019 followed by eight digits, and nothing else (no separators, no line break).
namespace RegistrationRule {

inline constexpr int phoneLength = 11;

// The rule as one expression for the whole run.
const QRegularExpression& phoneRegex();

bool isRegistrable(const QString& digits);

} // namespace RegistrationRule
