#pragma once

#include "app/core/rules/masking/secret_marks.h"

#include <QStringView>

// Reads every JSON object or array in `text` by its structure (bounded in depth, as every answer is)
// and marks what the text rules cannot see in the raw characters: the whole value of a secret key,
// objects and arrays included, at any depth; a key or string value whose escapes ("\u0030", "\/")
// hide a number, a token or a secret assignment once decoded. What follows a value that is not valid
// JSON is looked at again from where the reading stopped, so each character is parsed at most once.
//
// Returns where its marks may differ from those of a longer text that begins with `text`: the start
// of the token a value read to the end of `text` was in, or `text.size()`.
qsizetype markJsonSecrets(QStringView text, SecretMarks& marks);
