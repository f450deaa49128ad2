#pragma once

#include <QChar>
#include <QStringView>

// Reading a UTF-16 text by code points, for the masking rules: digits and dashes outside the Basic
// Multilingual Plane count as much as any other.
namespace CodePoints {

// The code point at `index` and how many units it takes (2 for a surrogate pair; a lone surrogate
// is one unit, read as itself).
inline char32_t at(QStringView text, qsizetype index, int* units) {
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(unit, text[index + 1]);
    }
    *units = 1;
    return unit.unicode();
}

inline bool isAsciiAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Blanks of every kind: ASCII white space, no-break and ideographic spaces, line separators.
inline bool isBlank(QChar c) {
    return c.isSpace();
}

// UTF-8 bytes of the code point at `index`, and how many units it takes; a lone surrogate counts as
// the one byte "?" that QString::toUtf8 writes for it.
inline int utf8Width(QStringView text, qsizetype index, int* units) {
    const char16_t unit = text[index].unicode();
    *units = 1;
    if (unit < 0x80) {
        return 1;
    }
    if (unit < 0x800) {
        return 2;
    }
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        *units = 2;
        return 4;
    }
    return QChar::isSurrogate(unit) ? 1 : 3;
}

// The digit's value in any script, or -1; ASCII without a table look-up, since most text is ASCII.
inline int digitValue(char32_t c) {
    if (c < 0x80) {
        return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
    }
    return QChar::digitValue(c);
}

} // namespace CodePoints
