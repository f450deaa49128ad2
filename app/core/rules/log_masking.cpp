#include "app/core/rules/log_masking.h"

#include "app/core/rules/masking/code_points.h"
#include "app/core/rules/masking/json_secrets.h"
#include "app/core/rules/masking/secret_marks.h"
#include "app/core/rules/masking/text_secrets.h"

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

// A number keeps its last four digits, in ASCII whatever script it was written in.
QString maskedNumber(QStringView number) {
    QString lastDigits;
    for (qsizetype index = number.size() - 1; index >= 0 && lastDigits.size() < 4; --index) {
        const int value = number[index].digitValue();
        if (value >= 0) {
            lastDigits.prepend(QLatin1Char(static_cast<char>('0' + value)));
        } else if (number[index].isLowSurrogate() && index > 0) {
            const int wide = QChar::digitValue(QChar::surrogateToUcs4(number[index - 1], number[index]));
            if (wide >= 0) {
                lastDigits.prepend(QLatin1Char(static_cast<char>('0' + wide)));
            }
        }
    }
    return QStringLiteral("***-****-") + lastDigits;
}

QString cutAt(QString kept, QStringView text, qsizetype index) {
    return kept + QStringLiteral(" [cut: %1 bytes left out]").arg(utf8Size(text.sliced(index)));
}

QString render(QStringView text, const SecretMarks& marks) {
    QString kept;
    qint64 bytes = 0;
    for (qsizetype index = 0; index < text.size();) {
        if (marks.at(index) == SecretMarks::Kind::kept) {
            int units = 1;
            const int width = CodePoints::utf8Width(text, index, &units);
            if (bytes + width > kMaskedLineBytes) {
                return cutAt(kept, text, index);
            }
            kept.append(text.sliced(index, units));
            bytes += width;
            index += units;
            continue;
        }
        qsizetype end = index;
        bool numberOnly = true;
        while (end < text.size() && marks.at(end) != SecretMarks::Kind::kept) {
            numberOnly = numberOnly && marks.at(end) == SecretMarks::Kind::number;
            ++end;
        }
        const QString replacement =
            numberOnly ? maskedNumber(text.sliced(index, end - index)) : QStringLiteral("***");
        if (bytes + replacement.size() > kMaskedLineBytes) {
            return cutAt(kept, text, index);
        }
        kept += replacement;
        bytes += replacement.size();
        index = end;
    }
    return kept;
}

} // namespace

QString maskSecrets(QStringView text) {
    SecretMarks marks(text.size());
    markTextSecrets(text, marks);
    markJsonSecrets(text, marks);
    return render(text, marks);
}
