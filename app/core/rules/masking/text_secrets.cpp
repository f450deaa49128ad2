#include "app/core/rules/masking/text_secrets.h"

#include "app/core/rules/masking/mobile_numbers.h"
#include "app/core/rules/masking/secret_assignments.h"
#include "app/core/rules/masking/token_shapes.h"

void markTextSecrets(QStringView text, SecretMarks& marks) {
    markSecretAssignments(text, marks);
    markTokens(text, marks);
    markMobileNumbers(text, marks);
}
