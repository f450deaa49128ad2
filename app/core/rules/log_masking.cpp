#include "app/core/rules/log_masking.h"

#include "app/core/rules/masking/code_points.h"
#include "app/core/rules/masking/json_secrets.h"
#include "app/core/rules/masking/mobile_numbers.h"
#include "app/core/rules/masking/secret_marks.h"
#include "app/core/rules/masking/text_secrets.h"

#include <optional>

namespace {

qint64 utf8Size(QStringView text) {
    qint64 bytes = 0;
    for (qsizetype index = 0; index < text.size();) {
        int units = 1;
        bytes += CodePoints::utf8Width(text, index, &units);
        index += units;
    }
    return bytes;
}

QString cutAt(QString kept, QStringView text, qsizetype index) {
    return kept + QStringLiteral(" [cut: %1 bytes left out]").arg(utf8Size(text.sliced(index)));
}

// The masked copy of `text`, from marks that hold for its first `settled` units: nothing when the copy
// would need a unit at or after that before it is full.
std::optional<QString> render(QStringView text, const SecretMarks& marks, qsizetype settled,
                              qsizetype keptBytes) {
    QString kept;
    qint64 bytes = 0;
    for (qsizetype index = 0; index < text.size();) {
        if (index >= settled) {
            return std::nullopt;
        }
        if (marks.at(index) == SecretMarks::Kind::kept) {
            int units = 1;
            const int width = CodePoints::utf8Width(text, index, &units);
            if (bytes + width > keptBytes) {
                return cutAt(kept, text, index);
            }
            kept.append(text.sliced(index, units));
            bytes += width;
            index += units;
            continue;
        }
        qsizetype end = index;
        bool numberOnly = true;
        while (end < settled && marks.at(end) != SecretMarks::Kind::kept) {
            numberOnly = numberOnly && marks.at(end) == SecretMarks::Kind::number;
            ++end;
        }
        if (end == settled && settled < text.size()) {
            return std::nullopt;
        }
        const QString replacement =
            numberOnly ? maskedMobileNumber(text.sliced(index, end - index)) : QStringLiteral("***");
        if (bytes + replacement.size() > keptBytes) {
            return cutAt(kept, text, index);
        }
        kept += replacement;
        bytes += replacement.size();
        index = end;
    }
    return kept;
}

// Where the text rules' marks for `text.first(end)` may differ from those for the whole text: from the
// last word reaching `end` (a token, a key, a value, "Bearer" before its credential) or the run of
// digits and joiners reaching it (a number), whichever begins first. Before that, a longer text could
// only add what comes after.
qsizetype textSettledBefore(QStringView text, qsizetype end) {
    qsizetype word = end;
    while (word > 0 && CodePoints::isBlank(text[word - 1])) {
        --word;
    }
    while (word > 0 && !CodePoints::isBlank(text[word - 1])) {
        --word;
    }
    return qMin(word, mobileNumberRunStart(text, end));
}

} // namespace

QString maskSecretsWithin(QStringView text, qsizetype keptBytes, qsizetype firstWindow) {
    // Only what the copy keeps needs its marks: a long body is read a window at a time, the window
    // growing fourfold until the copy is full or the window is the whole text. The work stays linear,
    // and a body of any size costs about what its first few kilobytes do.
    for (qsizetype window = qMax<qsizetype>(firstWindow, 1);; window *= 4) {
        if (window >= text.size()) {
            SecretMarks marks(text.size());
            markTextSecrets(text, marks);
            markJsonSecrets(text, marks);
            return *render(text, marks, text.size(), keptBytes);
        }
        // A window never splits a surrogate pair.
        const qsizetype end = text[window - 1].isHighSurrogate() ? window - 1 : window;
        const QStringView part = text.first(end);
        SecretMarks marks(end);
        markTextSecrets(part, marks);
        const qsizetype settled = qMin(textSettledBefore(text, end), markJsonSecrets(part, marks));
        if (const std::optional<QString> masked = render(text, marks, settled, keptBytes)) {
            return *masked;
        }
    }
}

QString maskSecrets(QStringView text) {
    return maskSecretsWithin(text, kMaskedLineBytes, 4 * kMaskedLineBytes);
}
