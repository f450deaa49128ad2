// The masking of diagnostic lines. A secret (a mobile number, a token, the value of a secret key), written
// in one of the forms the program's lines and a server's bodies take and embedded in text the fuzzer
// makes, never survives masking, apart from a number's last four digits; the line keeps at most its
// bound and says how much it cut; and reading a long line a window at a time gives the same line as
// reading it whole.
//
// Input: a form byte, four variant bytes, a placement byte, then the text around the secret. A placement
// byte of 0x80 or more puts the secret across the cut (0x80 + n: starting n bytes before the bound).

#include "fuzz/fuzz_check.h"
#include "fuzz/masking_secrets.h"

#include "app/core/rules/log_masking.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

std::uint64_t seedOf(const std::uint8_t* data, std::size_t size) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t index = 0; index < size; ++index) {
        hash = (hash ^ data[index]) * 0x100000001B3ull;
    }
    return hash;
}

bool endsInDigit(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    const QList<uint> last = text.last(qMin<qsizetype>(2, text.size())).toUcs4();
    return !last.isEmpty() && QChar::digitValue(last.back()) >= 0;
}

bool startsWithDigit(const QString& text) {
    const QList<uint> first = text.first(qMin<qsizetype>(2, text.size())).toUcs4();
    return !first.isEmpty() && QChar::digitValue(first.front()) >= 0;
}

// The longest start of `text` within `bytes` of UTF-8.
QString within(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype units = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const qsizetype width = text.sliced(end, units).toUtf8().size();
        if (used + width > bytes) {
            break;
        }
        used += width;
        end += units;
    }
    return text.first(end);
}

// What the cut appends, taken off again: its number is no part of the text. (No regular expression:
// the text may hold lone surrogates, which they refuse to read.)
QString withoutCut(const QString& masked, qint64* leftOut) {
    static const QString opening = QStringLiteral(" [cut: ");
    static const QString closing = QStringLiteral(" bytes left out]");
    const qsizetype start = masked.lastIndexOf(opening);
    *leftOut = -1;
    if (start < 0 || !masked.endsWith(closing)) {
        return masked;
    }
    bool ok = false;
    const qint64 count =
        masked.sliced(start + opening.size(), masked.size() - start - opening.size() - closing.size())
            .toLongLong(&ok);
    if (!ok) {
        return masked;
    }
    *leftOut = count;
    return masked.first(start);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) {
        return 0;
    }
    const std::array<std::uint8_t, 4> variant{data[1], data[2], data[3], data[4]};
    const EmbeddedSecret secret = writeSecret(data[0], variant, seedOf(data, size));
    const std::uint8_t placement = data[5];
    const QString context = QString::fromUtf8(reinterpret_cast<const char*>(data + 6), qsizetype(size - 6));

    QString before;
    QString after;
    if (secret.opensBody) {
        before = QStringLiteral("MemberService.saveStamp response: ");
        after = context;
    } else if (placement >= 0x80) {
        before = within(context, kMaskedLineBytes - (placement - 0x80));
        before += QString(kMaskedLineBytes - (placement - 0x80) - before.toUtf8().size(), QLatin1Char('x'));
    } else {
        const qsizetype split = context.isEmpty() ? 0 : placement % (context.size() + 1);
        before = context.first(split);
        after = context.sliced(split);
    }
    // Digits right against the number would make it a longer number, which it then is not.
    const QString gapBefore = endsInDigit(before) ? QStringLiteral(" ") : QString();
    const QString gapAfter = startsWithDigit(after) ? QStringLiteral(" ") : QString();
    const QString line = before + gapBefore + secret.text + gapAfter + after;

    const QString masked = maskSecrets(line);
    qint64 leftOut = 0;
    const QString kept = withoutCut(masked, &leftOut);
    FUZZ_CHECK(!secret.survives(kept, before, after));
    FUZZ_CHECK(kept.toUtf8().size() <= kMaskedLineBytes);
    FUZZ_CHECK(leftOut <= line.toUtf8().size());
    // A masked character never takes more than three: a line a third of the bound is never cut.
    FUZZ_CHECK(leftOut < 0 || line.toUtf8().size() * 3 > kMaskedLineBytes);

    // The same line through small bounds and windows: any window gives what the whole line gives.
    const qsizetype smallBound = 16 + data[1] % 240;
    const qsizetype window = 1 + data[2] % 64;
    FUZZ_CHECK(maskSecretsWithin(line, smallBound, window) ==
               maskSecretsWithin(line, smallBound, std::numeric_limits<qsizetype>::max() / 8));
    return 0;
}
