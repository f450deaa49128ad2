#include "app/core/rules/masking/token_shapes.h"

#include "app/core/rules/masking/code_points.h"

#include <array>
#include <string_view>

namespace {

// A dot-separated part this long counts as a piece of a token; three of them together this long are
// one (a signature alone is 43 characters).
constexpr qsizetype kPartLength = 8;
constexpr qsizetype kThreePartsLength = 48;
// Characters after "eyJ" before it counts as the start of one: a plain word such as "heyJo" does not.
constexpr qsizetype kAfterJsonStart = 5;

constexpr std::array<bool, 128> asciiRunCharacters() {
    std::array<bool, 128> run{};
    for (char c = '0'; c <= '9'; ++c) {
        run[static_cast<std::size_t>(c)] = true;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        run[static_cast<std::size_t>(c)] = true;
        run[static_cast<std::size_t>(c - 'a' + 'A')] = true;
    }
    for (const char c : std::string_view("-_+/=.\\%")) {
        run[static_cast<std::size_t>(c)] = true;
    }
    return run;
}

bool isRunCharacter(QChar c) {
    static constexpr std::array<bool, 128> ascii = asciiRunCharacters();
    return c.unicode() < 0x80 && ascii[c.unicode()];
}

// Where a token begins in the run [from, to), or -1.
qsizetype tokenStart(QStringView text, qsizetype from, qsizetype to) {
    for (qsizetype index = from; index + 3 + kAfterJsonStart <= to; ++index) {
        if (text[index] == u'e' && text[index + 1] == u'y' && text[index + 2] == u'J') {
            return index;
        }
    }
    // Three consecutive long parts: a token whose header is not JSON.
    std::array<qsizetype, 3> starts{};
    std::array<qsizetype, 3> lengths{};
    int seen = 0;
    for (qsizetype start = from; start < to;) {
        qsizetype end = start;
        while (end < to && text[end] != u'.') {
            ++end;
        }
        starts = {starts[1], starts[2], start};
        lengths = {lengths[1], lengths[2], end - start};
        seen = qMin(seen + 1, 3);
        if (seen == 3 && lengths[0] >= kPartLength && lengths[1] >= kPartLength &&
            lengths[2] >= kPartLength && lengths[0] + lengths[1] + lengths[2] >= kThreePartsLength) {
            // A path before the header ("example.com/<token>") stays when enough of the part is left.
            const qsizetype slash = text.sliced(starts[0], lengths[0]).lastIndexOf(u'/');
            return slash >= 0 && lengths[0] - slash - 1 >= kPartLength ? starts[0] + slash + 1 : starts[0];
        }
        start = end + 1;
    }
    return -1;
}

bool isSchemeWord(QStringView word) {
    return word.compare(u"bearer", Qt::CaseInsensitive) == 0 ||
           word.compare(u"basic", Qt::CaseInsensitive) == 0;
}

bool endsCredential(QChar c) {
    const char16_t u = c.unicode();
    return CodePoints::isBlank(c) || u == u'"' || u == u'\'' || u == u',' || u == u';' || u == u'<' ||
           u == u'>';
}

void markCredentials(QStringView text, SecretMarks& marks) {
    for (qsizetype index = 0; index < text.size();) {
        if (!text[index].isLetter()) {
            ++index;
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && text[end].isLetter()) {
            ++end;
        }
        if (isSchemeWord(text.sliced(index, end - index)) && end < text.size() &&
            CodePoints::isBlank(text[end])) {
            qsizetype credential = end;
            while (credential < text.size() && CodePoints::isBlank(text[credential])) {
                ++credential;
            }
            qsizetype credentialEnd = credential;
            while (credentialEnd < text.size() && !endsCredential(text[credentialEnd])) {
                ++credentialEnd;
            }
            marks.markSecret(credential, credentialEnd);
        }
        index = end;
    }
}

} // namespace

void markTokens(QStringView text, SecretMarks& marks) {
    for (qsizetype index = 0; index < text.size();) {
        if (!isRunCharacter(text[index])) {
            ++index;
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && isRunCharacter(text[end])) {
            ++end;
        }
        const qsizetype start = tokenStart(text, index, end);
        if (start >= 0) {
            marks.markSecret(start, end);
        }
        index = end;
    }
    markCredentials(text, marks);
}
