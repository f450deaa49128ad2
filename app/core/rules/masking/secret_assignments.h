#pragma once

#include "app/core/rules/masking/secret_marks.h"

#include <QStringView>

// Whether a key names a secret or a private value, whatever is glued to it: it holds "token",
// "passw", "pwd", "secret", "memo", "authorization", "credential", "cookie" or "apikey", in any case,
// once "_" and "-" are left out ("newpassword", "user_password", "jwt_token", "iF_CPN_MEMO").
bool isSecretKeyName(QStringView name);

// Marks the value of every secret key assigned in `text` with ":" or "=", in JSON or in free text:
// `password=...`, `"memo": "..."`, `'pwd' : ...`, `\"token\":\"...\"`. A quoted value ends at its
// closing quote (escapes honoured), an object or array at its closing bracket, any other value at the
// next blank or separator; "Bearer" or "Basic" before a credential stays. Keys are found in the raw
// text, not through quotes as a JSON reader pairs them, so a quote that a value escapes or leaves open
// cannot make a later key unreadable.
void markSecretAssignments(QStringView text, SecretMarks& marks);
