#include "fuzz/masking_secrets.h"

#include <QByteArray>
#include <QChar>
#include <QRegularExpression>
#include <QStringList>

#include <string_view>
#include <vector>

namespace {

// A random stream from the seed, so that the secret is nothing the fuzzer copied from its own input.
class Draw {
public:
    explicit Draw(std::uint64_t seed)
        : m_state(seed) {}
    std::uint64_t next() {
        m_state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    QString digits(int count) {
        QString text;
        for (int index = 0; index < count; ++index) {
            text += QLatin1Char(static_cast<char>('0' + below(10)));
        }
        return text;
    }
    QString from(std::string_view alphabet, int count) {
        QString text;
        for (int index = 0; index < count; ++index) {
            text += QLatin1Char(alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))]);
        }
        return text;
    }

private:
    std::uint64_t m_state;
};

int count(const QString& text, const QString& part) {
    return part.isEmpty() ? 0 : static_cast<int>(text.count(part));
}

// --- Mobile numbers -------------------------------------------------------------------------------

// First digits of scripts that have all ten in a row.
constexpr std::array<char32_t, 8> kDigitZeros{U'0', 0xFF10, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0E50, 0x1D7CE};

const QStringList& separators() {
    static const QStringList list{QString(),
                                  QStringLiteral("-"),
                                  QStringLiteral(" "),
                                  QStringLiteral("."),
                                  QStringLiteral("/"),
                                  QStringLiteral("_"),
                                  QStringLiteral(" - "),
                                  QString(QChar(0x2010)),
                                  QString(QChar(0x2011)),
                                  QString(QChar(0x2012)),
                                  QString(QChar(0x2013)),
                                  QString(QChar(0x2014)),
                                  QString(QChar(0x2015)),
                                  QString(QChar(0x2212)),
                                  QString(QChar(0xFF0D)),
                                  QString(QChar(0x00A0)),
                                  QString(QChar(0x3000)),
                                  QString(QChar(0x200B)),
                                  QStringLiteral("\t"),
                                  QStringLiteral("\u00A0-\u00A0"),
                                  QString(QChar(0xFF0E)),
                                  QStringLiteral(") "),
                                  QString(QChar(0x00AD))};
    return list;
}

// The ASCII digits of `ascii` in one script, or each in the next script when `mixed`.
QString inScript(const QString& ascii, int script) {
    const bool mixed = script == static_cast<int>(kDigitZeros.size());
    QString text;
    int digit = 0;
    for (const QChar c : ascii) {
        if (!c.isDigit()) {
            text += c;
            continue;
        }
        const char32_t zero =
            kDigitZeros[static_cast<std::size_t>(mixed ? digit++ : script) % kDigitZeros.size()];
        const char32_t point = zero + static_cast<char32_t>(c.unicode() - u'0');
        text += QString::fromUcs4(&point, 1);
    }
    return text;
}

// JSON escapes for every digit: only a reader of the structure sees the number.
QString escapedDigits(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        escaped +=
            c.isDigit() ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    }
    return escaped;
}

// Digits in ASCII, JSON escapes decoded, and every character that may join the groups of a number as
// one "_": the secret's middle group shows up in this form however it was written.
QString normalized(const QString& text) {
    QString decoded;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'\\' && index + 5 < text.size() && text[index + 1] == u'u') {
            bool ok = false;
            const uint code = text.mid(index + 2, 4).toUInt(&ok, 16);
            if (ok) {
                decoded += QChar(static_cast<char16_t>(code));
                index += 5;
                continue;
            }
        }
        decoded += text[index];
    }
    QString out;
    const QList<uint> points = decoded.toUcs4();
    for (const uint c : points) {
        const int value = QChar::digitValue(c);
        if (value >= 0) {
            out += QLatin1Char(static_cast<char>('0' + value));
        } else if (c == '*' || QChar::isLetter(c) || c == '"' || c == ':' || c == ',') {
            const char32_t point = c;
            out += QString::fromUcs4(&point, 1);
        } else {
            out += QLatin1Char('_');
        }
    }
    return out;
}

EmbeddedSecret number(const std::array<std::uint8_t, 4>& variant, Draw& draw, int wrapping) {
    static constexpr std::array<std::string_view, 6> prefixes{"0", "+82 ", "+82-", "82", "0082-", "+82 (0)"};
    const QString carrier = QStringLiteral("1") + QLatin1Char("016789"[draw.below(6)]);
    const QString middle = draw.digits(3 + draw.below(2));
    const QString last = draw.digits(4);
    const QStringList& gaps = separators();
    const QString prefix = QString::fromLatin1(prefixes[variant[0] % prefixes.size()]);
    const QString ascii =
        prefix + carrier + gaps[variant[1] % gaps.size()] + middle + gaps[variant[2] % gaps.size()] + last;
    const QString written = inScript(ascii, variant[3] % static_cast<int>(kDigitZeros.size() + 1));
    static const QStringList wrappings{QStringLiteral("%1"),
                                       QStringLiteral(R"({"hp":"%1","mbrSn":""})"),
                                       QStringLiteral("memo: %1"),
                                       QStringLiteral(R"({"memo":"%1"})"),
                                       QStringLiteral("hp=%1&x=1"),
                                       QStringLiteral("휴대폰%1번"),
                                       QStringLiteral(R"("cell" : "%1")")};
    EmbeddedSecret secret;
    if (wrapping % (wrappings.size() + 1) == wrappings.size()) {
        secret.text = QStringLiteral(R"({"hp":"%1"})").arg(escapedDigits(ascii));
        secret.opensBody = true;
    } else {
        secret.text = wrappings[wrapping % wrappings.size()].arg(written);
    }
    secret.survives = [middle](const QString& masked, const QString& before, const QString& after) {
        // What a masked number shows are the last four digits of its run, which ends after the secret's
        // last group: nothing of the middle group. Taken off, the rest must not show it either.
        static const QRegularExpression maskedNumber(QStringLiteral(R"(\*{3}_\*{4}_\d{0,4})"));
        const int allowed = count(normalized(before), middle) + count(normalized(after), middle);
        return count(normalized(masked).remove(maskedNumber), middle) > allowed;
    };
    return secret;
}

// --- Tokens -----------------------------------------------------------------------------------------

// Every window of `secret` this long counts as a piece of it.
constexpr int kWindow = 12;

bool holdsPieceOf(const QString& text, const QString& secret) {
    for (qsizetype index = 0; index + kWindow <= secret.size(); ++index) {
        if (text.contains(secret.mid(index, kWindow))) {
            return true;
        }
    }
    return false;
}

EmbeddedSecret token(const std::array<std::uint8_t, 4>& variant, Draw& draw) {
    const QByteArray payloadJson =
        QStringLiteral(R"({"userid":"%1","usersn":"%2","shopcd":"0101","exp":%3})")
            .arg(draw.from("abcdefghijklmnopqrstuvwxyz", 8), draw.digits(4), draw.digits(10))
            .toUtf8();
    QByteArray signatureBytes;
    for (int index = 0; index < 32; ++index) {
        signatureBytes += static_cast<char>(draw.below(256));
    }
    const bool standard = variant[1] & 1;
    const auto encode = [standard](const QByteArray& bytes) {
        return QString::fromLatin1(
            standard ? bytes.toBase64()
                     : bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const QString header = encode(QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})"));
    // The claims after the payload's first characters, which every token shares, and the signature.
    const QString payload = encode(payloadJson);
    const QString signature = encode(signatureBytes);
    QString written = header + QLatin1Char('.') + payload + QLatin1Char('.') + signature;
    static const QStringList wrappings{
        QStringLiteral("%1"),           QStringLiteral("GET https://stampdesk.example/%1"),
        QStringLiteral("Bearer %1"),    QStringLiteral("Authorization: Bearer %1"),
        QStringLiteral("jwt_token=%1"), QStringLiteral(R"({"token":"%1"})"),
        QStringLiteral("a.b.c.%1"),     QStringLiteral("%1.x"),
        QStringLiteral("?t=%1&x=1"),    QStringLiteral("<%1>"),
        QStringLiteral(R"({"t":"%1"})")};
    const int wrapping = variant[2] % wrappings.size();
    EmbeddedSecret secret;
    if (wrapping == wrappings.size() - 1) {
        // As JSON may write it: every slash escaped.
        written.replace(QLatin1Char('/'), QStringLiteral("\\/"));
        secret.opensBody = true;
    }
    secret.text = wrappings[wrapping].arg(written);
    const QString claims = payload.mid(16);
    secret.survives = [signature, claims](const QString& masked, const QString& before,
                                          const QString& after) {
        QString plain = masked;
        plain.remove(QLatin1Char('\\'));
        for (const QString& part : {signature, claims}) {
            if (!holdsPieceOf(before + QLatin1Char(' ') + after, part) && holdsPieceOf(plain, part)) {
                return true;
            }
        }
        return false;
    };
    return secret;
}

// --- Values of secret keys --------------------------------------------------------------------------

EmbeddedSecret keyedValue(const std::array<std::uint8_t, 4>& variant, Draw& draw) {
    // No character that ends a value written without quotes.
    const QString value = draw.from(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$*+.@^_~-", 6 + draw.below(11));
    struct Form {
        const char* pattern;
        bool opensBody;
    };
    static constexpr std::array<Form, 24> forms{{
        {"password=%1", false},
        {"password: %1", false},
        {"PASSWORD = %1", false},
        {R"("password":"%1")", false},
        {R"("password" : "%1")", false},
        {R"('passwd': '%1')", false},
        {R"({"userid":"pwd\":","password":"%1"})", false},
        {"newpassword=%1", false},
        {"user_password=%1", false},
        {"Authorization: Bearer %1", false},
        {"jwt_token=%1", false},
        {R"({"memo":{"a":1,"text":"%1"}})", false},
        {R"(\"password\":\"%1\")", false},
        {R"({"body":"{\"pwd\":\"%1\"}"})", false},
        {R"({"password":["x","%1"]})", false},
        {"memo: %1", false},
        {R"({"ifCpnMemo":"생일 %1 쿠폰"})", false},
        {"token: %1", false},
        {"pwd=%1&next=1", false},
        {R"({"user":{"id":"demo","password":"%1"}})", false},
        {R"({"pass\u0077ord":"%1"})", true},
        {R"({"iF_CPN_MEMO":{"note":["%1"]}})", false},
        {R"({"memo":"%1"})", false},
        {R"({"a":[{"b":{"password":"%1"}}]})", false},
    }};
    const Form& form = forms[variant[3] % forms.size()];
    EmbeddedSecret secret;
    secret.text = QString::fromUtf8(form.pattern).arg(value);
    secret.opensBody = form.opensBody;
    secret.survives = [value](const QString& masked, const QString& before, const QString& after) {
        return !before.contains(value) && !after.contains(value) && masked.contains(value);
    };
    return secret;
}

} // namespace

EmbeddedSecret writeSecret(std::uint8_t form, const std::array<std::uint8_t, 4>& variant,
                           std::uint64_t seed) {
    Draw draw(seed);
    switch (form % 3) {
    case 0:
        return number(variant, draw, form / 3);
    case 1:
        return token(variant, draw);
    default:
        return keyedValue(variant, draw);
    }
}
