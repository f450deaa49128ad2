#include "app/core/rules/registration_rule.h"

namespace RegistrationRule {

const QRegularExpression& phoneRegex() {
    // \A and \z, not ^ and $: a "$" also matches before a final line break.
    static const QRegularExpression regex(
        QRegularExpression::anchoredPattern(QStringLiteral("01[016789]\\d{8}")));
    return regex;
}

bool isRegistrable(const QString& digits) {
    return digits.size() == phoneLength && phoneRegex().match(digits).hasMatch();
}

} // namespace RegistrationRule
