#include "app/core/rules/masking/secret_assignments.h"

#include "app/core/rules/masking/code_points.h"

#include <QVarLengthArray>

#include <array>
#include <string_view>

namespace {

bool isKeyCharacter(QChar c) {
    return CodePoints::isAsciiAlphanumeric(c) || c == u'_' || c == u'-';
}

bool isQuote(QChar c) {
    const char16_t u = c.unicode();
    return u == u'"' || u == u'\'' || u == u'`' || u == 0x2018 || u == 0x2019 || u == 0x201C || u == 0x201D;
}

QChar closingQuote(QChar opening) {
    switch (opening.unicode()) {
    case 0x2018:
        return QChar(0x2019);
    case 0x201C:
        return QChar(0x201D);
    default:
        return opening;
    }
}

bool isAssignment(QChar c) {
    const char16_t u = c.unicode();
    return u == u':' || u == u'=' || u == 0xFF1A || u == 0xFF1D;
}

bool endsPlainValue(QChar c) {
    const char16_t u = c.unicode();
    return CodePoints::isBlank(c) || isQuote(c) || u == u',' || u == u';' || u == u'&' || u == u'}' ||
           u == u']' || u == u')' || u == u'<' || u == u'>';
}

bool isSchemeWord(QStringView word) {
    return word.compare(u"bearer", Qt::CaseInsensitive) == 0 ||
           word.compare(u"basic", Qt::CaseInsensitive) == 0;
}

// A search forward that a later search starting inside the stretch already searched need not repeat:
// nothing it looks for lies in [from, found). Keeps the rule linear however many keys one value holds.
struct SearchMemo {
    qsizetype from = -1;
    qsizetype found = -1;
    QChar target;

    bool covers(qsizetype start, QChar wanted) const {
        return from >= 0 && wanted == target && start >= from && start <= found;
    }
};

class AssignmentScanner {
public:
    AssignmentScanner(QStringView text, SecretMarks& marks)
        : m_text(text)
        , m_marks(marks) {}

    void run() {
        for (qsizetype index = 0; index < m_text.size();) {
            if (!isKeyCharacter(m_text[index])) {
                ++index;
                continue;
            }
            qsizetype end = index;
            while (end < m_text.size() && isKeyCharacter(m_text[end])) {
                ++end;
            }
            // What follows is cheaper to look at than the name: most words are assigned nothing.
            const qsizetype value = valueStartAfterKey(end);
            if (value >= 0 && isSecretKeyName(m_text.sliced(index, end - index))) {
                markValue(value);
            }
            index = end;
        }
    }

private:
    qsizetype backslashesFrom(qsizetype index) const {
        qsizetype end = index;
        while (end < m_text.size() && m_text[end] == u'\\') {
            ++end;
        }
        return end - index;
    }

    qsizetype blanksFrom(qsizetype index) const {
        while (index < m_text.size() && CodePoints::isBlank(m_text[index])) {
            ++index;
        }
        return index;
    }

    // Where a value assigned to the key that ends at `index` begins, or -1 when none is.
    qsizetype valueStartAfterKey(qsizetype index) const {
        // The key's closing quote, escaped or not.
        const qsizetype escapes = backslashesFrom(index);
        if (index + escapes < m_text.size() && isQuote(m_text[index + escapes])) {
            index += escapes + 1;
        }
        index = blanksFrom(index);
        if (index >= m_text.size() || !isAssignment(m_text[index])) {
            return -1;
        }
        index = blanksFrom(index + 1);
        return index < m_text.size() ? index : -1;
    }

    void markValue(qsizetype index) {
        const qsizetype valueEscapes = backslashesFrom(index);
        if (index + valueEscapes < m_text.size() && isQuote(m_text[index + valueEscapes])) {
            markQuoted(index + valueEscapes, valueEscapes > 0);
        } else if (m_text[index] == u'{' || m_text[index] == u'[') {
            markBracketed(index);
        } else {
            markPlain(index);
        }
    }

    // A quote escaped by the text around it (JSON inside a JSON string) closes at the next quote at
    // all, its own escapes left out; a plain one at the next quote that no backslash escapes.
    void markQuoted(qsizetype opening, bool escaped) {
        const QChar closing = closingQuote(m_text[opening]);
        const qsizetype start = opening + 1;
        SearchMemo& memo = m_quoteSearches[escaped ? 1 : 0];
        qsizetype end = m_text.size();
        if (memo.covers(start, closing)) {
            end = memo.found;
        } else {
            for (qsizetype index = start; index < m_text.size(); ++index) {
                if (m_text[index] == u'\\' && !escaped) {
                    ++index;
                } else if (m_text[index] == closing) {
                    end = index;
                    break;
                }
            }
            memo = SearchMemo{start, end, closing};
        }
        // An escaped closing quote's own backslashes are no part of the value; an unclosed value runs to
        // the end.
        qsizetype contentEnd = end;
        while (escaped && end < m_text.size() && contentEnd > start && m_text[contentEnd - 1] == u'\\') {
            --contentEnd;
        }
        m_marks.markSecret(start, contentEnd);
    }

    // To the matching bracket, quotes honoured, or to the end. A value inside one already marked whole
    // is part of it.
    void markBracketed(qsizetype opening) {
        if (opening < m_bracketedEnd) {
            return;
        }
        qsizetype end = m_text.size();
        int depth = 0;
        bool inString = false;
        for (qsizetype index = opening; index < m_text.size(); ++index) {
            const QChar c = m_text[index];
            if (inString) {
                if (c == u'\\') {
                    ++index;
                } else if (c == u'"') {
                    inString = false;
                }
            } else if (c == u'"') {
                inString = true;
            } else if (c == u'{' || c == u'[') {
                ++depth;
            } else if ((c == u'}' || c == u']') && --depth == 0) {
                end = index + 1;
                break;
            }
        }
        m_bracketedEnd = end;
        m_marks.markSecret(opening, end);
    }

    qsizetype plainValueEnd(qsizetype start) {
        if (m_plainSearch.covers(start, QChar())) {
            return m_plainSearch.found;
        }
        qsizetype end = start;
        while (end < m_text.size() && !endsPlainValue(m_text[end])) {
            ++end;
        }
        m_plainSearch = SearchMemo{start, end, QChar()};
        return end;
    }

    void markPlain(qsizetype start) {
        const qsizetype end = plainValueEnd(start);
        if (isSchemeWord(m_text.sliced(start, end - start))) {
            const qsizetype credential = blanksFrom(end);
            if (credential > end && credential < m_text.size() && !endsPlainValue(m_text[credential])) {
                markPlainRange(credential, plainValueEnd(credential));
                return;
            }
        }
        markPlainRange(start, end);
    }

    // Keys inside one plain value ("pwd=pwd=pwd=...") share its end: what is marked already is not
    // marked again.
    void markPlainRange(qsizetype start, qsizetype end) {
        m_marks.markSecret(qMax(start, m_plainMarkedEnd), end);
        m_plainMarkedEnd = qMax(m_plainMarkedEnd, end);
    }

    QStringView m_text;
    SecretMarks& m_marks;
    std::array<SearchMemo, 2> m_quoteSearches;
    SearchMemo m_plainSearch;
    qsizetype m_plainMarkedEnd = 0;
    qsizetype m_bracketedEnd = -1;
};

} // namespace

bool isSecretKeyName(QStringView name) {
    // Every word of a text is asked, so no allocation for an ordinary one and one pass over it. The
    // words are ASCII; anything else in a name can be no part of one.
    QVarLengthArray<char, 64> folded;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'_' || u == u'-') {
            continue;
        }
        folded.append(u < 0x80 ? static_cast<char>(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u) : '?');
    }
    const std::string_view text(folded.constData(), static_cast<std::size_t>(folded.size()));
    for (std::size_t index = 0; index + 3 <= text.size(); ++index) {
        const std::string_view rest = text.substr(index);
        switch (rest[0]) {
        case 't':
            if (rest.starts_with("token")) {
                return true;
            }
            break;
        case 'p':
            if (rest.starts_with("passw") || rest.starts_with("pwd")) {
                return true;
            }
            break;
        case 's':
            if (rest.starts_with("secret")) {
                return true;
            }
            break;
        case 'm':
            if (rest.starts_with("memo")) {
                return true;
            }
            break;
        case 'a':
            if (rest.starts_with("authorization") || rest.starts_with("apikey")) {
                return true;
            }
            break;
        case 'c':
            if (rest.starts_with("credential") || rest.starts_with("cookie")) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

void markSecretAssignments(QStringView text, SecretMarks& marks) {
    AssignmentScanner(text, marks).run();
}
