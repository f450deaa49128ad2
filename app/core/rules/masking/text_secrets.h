#pragma once

#include "app/core/rules/masking/secret_marks.h"

#include <QStringView>

// The rules for text of any kind, each over the whole text: secret keys and their values, token
// shapes and credentials, mobile numbers.
void markTextSecrets(QStringView text, SecretMarks& marks);
