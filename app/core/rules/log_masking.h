#pragma once

#include <QString>

// The text of a diagnostic line as it may be kept on disk, where support staff and anyone with the
// machine can read it: tokens (JWT-shaped text, a bearer credential, a token member), passwords and
// members' memos become "***", and a Korean mobile number in any of its written forms keeps only its
// last four digits ("***-****-5678"). Works on JSON bodies and free text alike.
QString maskSecrets(const QString& text);
