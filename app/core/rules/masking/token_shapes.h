#pragma once

#include "app/core/rules/masking/secret_marks.h"

#include <QStringView>

// Marks what looks like a bearer token wherever it stands, however it is glued to the text around it:
// in a run of base64 characters (either alphabet, padded or not, with dots, backslashes and percent
// signs), everything from a JSON part ("eyJ", which every JSON header and payload encodes to) or from
// three long dot-separated parts to the end of the run; and the credential after "Bearer" or "Basic".
void markTokens(QStringView text, SecretMarks& marks);
