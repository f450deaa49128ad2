#include "app/core/rules/masking/mobile_numbers.h"

#include "app/core/rules/masking/code_points.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A run of digits, with its digits read into the run's ASCII copy.
struct Group {
    qsizetype from = 0;
    qsizetype to = 0;
    std::size_t firstDigit = 0;
    std::size_t endDigit = 0;
    // A "+" among the characters since the group before, or -1.
    qsizetype plus = -1;
};

// Prefix, "1", one of 0, 1, 6 to 9, and seven or eight digits: from 10 digits ("0161234567") to 15
// ("00820" and ten more).
constexpr std::size_t kShortestNumber = 10;
constexpr std::size_t kLongestNumber = 15;

bool isMobileNumber(std::string_view digits) {
    if (digits.size() < kShortestNumber || (digits[0] != '0' && digits[0] != '8')) {
        return false;
    }
    static constexpr std::array<std::string_view, 5> prefixes{"0", "820", "82", "00820", "0082"};
    for (const std::string_view prefix : prefixes) {
        if (!digits.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = digits.substr(prefix.size());
        if ((rest.size() == 9 || rest.size() == 10) && rest[0] == '1' &&
            std::string_view("016789").find(rest[1]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// What may stand between two groups of one number.
constexpr std::array<bool, 128> asciiJoiners() {
    std::array<bool, 128> joiners{};
    for (const char c : std::string_view(" \t\n\v\f\r-./\\_()+~")) {
        joiners[static_cast<std::size_t>(c)] = true;
    }
    return joiners;
}

bool isJoiner(char32_t c) {
    static constexpr std::array<bool, 128> ascii = asciiJoiners();
    if (c < 0x80) {
        return ascii[c];
    }
    switch (QChar::category(c)) {
    case QChar::Punctuation_Dash:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Format:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        break;
    }
    switch (c) {
    case 0x0085: // next line
    case 0x00B7: // middle dot
    case 0x2024: // one dot leader
    case 0x2027: // hyphenation point
    case 0x2043: // hyphen bullet
    case 0x2212: // minus sign
    case 0x3002: // ideographic full stop
    case 0x30FB: // katakana middle dot
    case 0xFF08: // full-width ( ) + . / _ and the half-width middle dot
    case 0xFF09:
    case 0xFF0B:
    case 0xFF0E:
    case 0xFF0F:
    case 0xFF3F:
    case 0xFF65:
        return true;
    default:
        return false;
    }
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')) {
        return (u | 0x20) - u'a' + 10;
    }
    return -1;
}

// The "\uXXXX" escape at `index`, or -1.
int escapedUnit(QStringView text, qsizetype index) {
    if (index + 5 >= text.size() || text[index] != u'\\' || text[index + 1] != u'u') {
        return -1;
    }
    int value = 0;
    for (qsizetype digit = index + 2; digit < index + 6; ++digit) {
        const int part = hexValue(text[digit]);
        if (part < 0) {
            return -1;
        }
        value = value * 16 + part;
    }
    return value;
}

// The character at `index` as a reader of the text sees it: a JSON escape counts as what it writes, so
// that "\u0030" is a digit and "\t" or "\/" join groups, in a body the structure could not read.
char32_t readCharacter(QStringView text, qsizetype index, int* units) {
    const int escaped = escapedUnit(text, index);
    if (escaped >= 0) {
        *units = 6;
        const int low =
            QChar::isHighSurrogate(static_cast<char32_t>(escaped)) ? escapedUnit(text, index + 6) : -1;
        if (low >= 0 && QChar::isLowSurrogate(static_cast<char32_t>(low))) {
            *units = 12;
            return QChar::surrogateToUcs4(static_cast<char16_t>(escaped), static_cast<char16_t>(low));
        }
        return static_cast<char32_t>(escaped);
    }
    if (text[index] == u'\\' && index + 1 < text.size()) {
        switch (text[index + 1].unicode()) {
        case u't':
            *units = 2;
            return U'\t';
        case u'n':
            *units = 2;
            return U'\n';
        case u'r':
            *units = 2;
            return U'\r';
        case u'/':
            *units = 2;
            return U'/';
        default:
            break;
        }
    }
    return CodePoints::at(text, index, units);
}

bool isPlus(char32_t c) {
    return c == '+' || c == 0xFF0B;
}

// Within one run of groups, every number at every group. Numbers that overlap ("010-9999-010-1234-5678"
// reads as two ways of splitting) are all marked: which reading was meant, no rule could tell. At most
// 15 digits are looked at from each group, so the cost stays linear in the run.
void markNumbersIn(const std::vector<Group>& groups, const std::string& digits, SecretMarks& marks) {
    for (std::size_t first = 0; first < groups.size(); ++first) {
        std::size_t last = groups.size();
        for (std::size_t end = first; end < groups.size(); ++end) {
            const std::size_t count = groups[end].endDigit - groups[first].firstDigit;
            if (count > kLongestNumber) {
                break;
            }
            if (isMobileNumber(std::string_view(digits).substr(groups[first].firstDigit, count))) {
                last = end;
            }
        }
        if (last == groups.size()) {
            continue;
        }
        qsizetype from = groups[first].from;
        if (digits[groups[first].firstDigit] == '8' && groups[first].plus >= 0) {
            from = groups[first].plus;
        }
        marks.markNumber(from, groups[last].to);
    }
}

// One reading of the text: as written, or with its JSON escapes read as what they write.
void markNumbersReading(QStringView text, bool escapes, SecretMarks& marks) {
    std::vector<Group> groups;
    std::string digits;
    qsizetype plus = -1;
    const auto endRun = [&] {
        markNumbersIn(groups, digits, marks);
        groups.clear();
        digits.clear();
        plus = -1;
    };
    for (qsizetype index = 0; index < text.size();) {
        int units = 1;
        const char32_t c = escapes ? readCharacter(text, index, &units) : CodePoints::at(text, index, &units);
        const int value = CodePoints::digitValue(c);
        if (value >= 0) {
            if (groups.empty() || groups.back().to != index) {
                groups.push_back(Group{index, index, digits.size(), digits.size(), plus});
                plus = -1;
            }
            digits.push_back(static_cast<char>('0' + value));
            groups.back().to = index + units;
            groups.back().endDigit = digits.size();
        } else if (isJoiner(c)) {
            if (isPlus(c)) {
                plus = index;
            }
        } else {
            endRun();
        }
        index += units;
    }
    endRun();
}

} // namespace

// Both readings, when the text has escapes at all: "\u0030" may write a digit, or stand before digits
// of its own ("\u0082-10-..." is U+0082 and then a number, or "\u" and then "0082-10-...").
void markMobileNumbers(QStringView text, SecretMarks& marks) {
    markNumbersReading(text, false, marks);
    if (text.contains(u'\\')) {
        markNumbersReading(text, true, marks);
    }
}

qsizetype mobileNumberRunStart(QStringView text, qsizetype end) {
    // Read backwards an escape cannot be told from plain letters: the letters of every escape are
    // taken as part of a run too, which only ever moves the start earlier.
    const auto mayBeInRun = [](char32_t c) {
        return CodePoints::digitValue(c) >= 0 || isJoiner(c) ||
               (c < 0x80 &&
                std::string_view("uabcdefABCDEFtnr").find(static_cast<char>(c)) != std::string_view::npos);
    };
    qsizetype start = end;
    while (start > 0) {
        qsizetype previous = start - 1;
        if (previous > 0 && text[previous].isLowSurrogate() && text[previous - 1].isHighSurrogate()) {
            --previous;
        }
        int units = 1;
        if (!mayBeInRun(CodePoints::at(text, previous, &units))) {
            break;
        }
        start = previous;
    }
    return start;
}

QString maskedMobileNumber(QStringView written) {
    QString digits;
    for (qsizetype index = 0; index < written.size();) {
        int units = 1;
        const int value = CodePoints::digitValue(readCharacter(written, index, &units));
        if (value >= 0) {
            digits += QLatin1Char(static_cast<char>('0' + value));
        }
        index += units;
    }
    return QStringLiteral("***-****-") + digits.right(4);
}
