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

bool isPlus(char32_t c) {
    return c == '+' || c == 0xFF0B;
}

// Within one run of groups, the longest number at each group, left to right. At most 16 groups are
// looked at from each one, so the cost stays linear in the run.
void markNumbersIn(const std::vector<Group>& groups, const std::string& digits, SecretMarks& marks) {
    for (std::size_t first = 0; first < groups.size();) {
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
            ++first;
            continue;
        }
        qsizetype from = groups[first].from;
        if (digits[groups[first].firstDigit] == '8' && groups[first].plus >= 0) {
            from = groups[first].plus;
        }
        marks.markNumber(from, groups[last].to);
        first = last + 1;
    }
}

} // namespace

void markMobileNumbers(QStringView text, SecretMarks& marks) {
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
        const char32_t c = CodePoints::at(text, index, &units);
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

qsizetype mobileNumberRunStart(QStringView text, qsizetype end) {
    qsizetype start = end;
    while (start > 0) {
        qsizetype previous = start - 1;
        if (previous > 0 && text[previous].isLowSurrogate() && text[previous - 1].isHighSurrogate()) {
            --previous;
        }
        int units = 1;
        const char32_t c = CodePoints::at(text, previous, &units);
        if (CodePoints::digitValue(c) < 0 && !isJoiner(c)) {
            break;
        }
        start = previous;
    }
    return start;
}
