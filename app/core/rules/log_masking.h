#pragma once

#include <QString>
#include <QStringView>

// What a diagnostic line keeps of its text, in UTF-8 bytes, before it is cut: a refused answer's body
// adds at most this much to a line.
inline constexpr qsizetype kMaskedLineBytes = 4 * 1024;

// The text of a diagnostic line as it may be written anywhere (standard output, the log file), where
// support staff and anyone with the machine can read it. Tokens (JWT-shaped text, a bearer
// credential) and the values of secret keys (passwords, tokens, members' memos: see isSecretKeyName)
// become "***", at any depth of a JSON body; a Korean mobile number in any of its written forms keeps
// only its last four digits ("***-****-5678"). Then the text is cut after kMaskedLineBytes, and the cut
// says how many bytes it left out (" [cut: 1234 bytes left out]"): cutting a masked text can only
// leave less of a secret. Linear in the text's length; a JSON body is parsed at most once.
QString maskSecrets(QStringView text);

// The same masking with other bounds, for tests: `keptBytes` in place of kMaskedLineBytes, and the
// first `firstWindow` units of a longer text read first. Any window gives the same copy.
QString maskSecretsWithin(QStringView text, qsizetype keptBytes, qsizetype firstWindow);

// A diagnostic line after maskSecrets: the only form in which one reaches standard output or the file.
class MaskedLine {
public:
    static MaskedLine of(QStringView line) { return MaskedLine(maskSecrets(line)); }
    const QString& text() const { return m_text; }

private:
    explicit MaskedLine(QString text)
        : m_text(std::move(text)) {}
    QString m_text;
};
