#include "app/core/rules/masking/json_secrets.h"

#include "app/core/model/bounded_json.h"
#include "app/core/model/parse_error.h"
#include "app/core/rules/masking/code_points.h"
#include "app/core/rules/masking/secret_assignments.h"
#include "app/core/rules/masking/text_secrets.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// From a byte offset of the UTF-8 copy back to the UTF-16 index, walking forward only.
class IndexCursor {
public:
    IndexCursor(QStringView text, std::size_t byte, qsizetype index)
        : m_text(text)
        , m_byte(byte)
        , m_index(index) {}

    qsizetype indexOf(std::size_t byte) {
        while (m_byte < byte && m_index < m_text.size()) {
            int units = 1;
            m_byte += static_cast<std::size_t>(CodePoints::utf8Width(m_text, m_index, &units));
            m_index += units;
        }
        return m_index;
    }

private:
    QStringView m_text;
    std::size_t m_byte;
    qsizetype m_index;
};

// Hands the parser one byte at a time and notes how far it has read: the SAX events carry no position.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, const char** furthest)
        : m_at(at)
        , m_furthest(furthest) {}

    reference operator*() const { return *m_at; }
    CountingIterator& operator++() {
        *m_furthest = ++m_at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }
    bool operator!=(const CountingIterator& other) const { return m_at != other.m_at; }

private:
    const char* m_at;
    const char** m_furthest;
};

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Marks, for one JSON value read from `bytes` at `start`, what the structure shows to be secret.
class JsonSecretReader : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonSecretReader(QStringView text, const QByteArray& bytes, std::size_t start, qsizetype startIndex,
                     const char* const* furthest, SecretMarks& marks)
        : m_text(text)
        , m_bytes(bytes)
        , m_furthest(furthest)
        , m_cursor(text, start, startIndex)
        , m_lastEnd(start)
        , m_marks(marks) {}

    // A secret object or array still open where the reading stopped runs to the end of the text.
    void finish() {
        for (const Frame& frame : m_frames) {
            if (frame.secret) {
                m_marks.markSecret(frame.start, m_text.size());
                return;
            }
        }
    }

    // Up to the end of the last token read; a token cut by the end of the text made no event.
    qsizetype settledBefore() { return m_cursor.indexOf(m_lastEnd); }

    bool null() override { return scalar(consumed()); }
    bool boolean(bool) override { return scalar(consumed()); }
    bool number_integer(number_integer_t) override { return number(); }
    bool number_unsigned(number_unsigned_t) override { return number(); }
    bool number_float(number_float_t, const string_t&) override { return number(); }
    bool binary(binary_t&) override { return scalar(consumed()); }

    bool string(string_t& value) override {
        const std::size_t end = consumed();
        const std::size_t start = tokenStart();
        if (m_secretFrames == 0 && (valueIsSecret() || hidesSecrets(start, end, value))) {
            markContent(start, end);
        }
        m_lastEnd = end;
        return true;
    }

    bool key(string_t& name) override {
        const std::size_t end = consumed();
        const std::size_t start = tokenStart();
        if (m_secretFrames == 0 && hidesSecrets(start, end, name)) {
            markContent(start, end);
        }
        if (!m_frames.empty()) {
            m_frames.back().keyIsSecret = isSecretKeyName(QString::fromStdString(name));
        }
        m_lastEnd = end;
        return true;
    }

    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        qsizetype start = 0;
        bool secret = false;
        bool keyIsSecret = false;
    };

    std::size_t consumed() const { return static_cast<std::size_t>(*m_furthest - m_bytes.constData()); }

    // Only blanks and separators, which make no event, stand between the last token and the next.
    std::size_t tokenStart() const {
        std::size_t start = m_lastEnd;
        while (start < static_cast<std::size_t>(m_bytes.size()) &&
               std::string_view(" \t\r\n,:").find(m_bytes[start]) != std::string_view::npos) {
            ++start;
        }
        return start;
    }

    bool valueIsSecret() const { return !m_frames.empty() && m_frames.back().keyIsSecret; }

    // Escapes make the raw token longer than its text and its quotes; only then can the decoded text
    // show what the raw characters do not.
    bool hidesSecrets(std::size_t start, std::size_t end, const std::string& decoded) const {
        if (end - start == decoded.size() + 2) {
            return false;
        }
        const QString text = QString::fromStdString(decoded);
        SecretMarks found(text.size());
        markTextSecrets(text, found);
        return found.any();
    }

    void markContent(std::size_t start, std::size_t end) {
        const qsizetype from = m_cursor.indexOf(start + 1);
        m_marks.markSecret(from, m_cursor.indexOf(end - 1));
    }

    bool scalar(std::size_t end) {
        const std::size_t start = tokenStart();
        if (m_secretFrames == 0 && valueIsSecret()) {
            const qsizetype from = m_cursor.indexOf(start);
            m_marks.markSecret(from, m_cursor.indexOf(end));
        }
        m_lastEnd = end;
        return true;
    }

    // The lexer reads one character past a number, unless the number ends the input.
    bool number() {
        std::size_t end = consumed();
        if (end > m_lastEnd && !isNumberByte(m_bytes[end - 1])) {
            --end;
        }
        return scalar(end);
    }

    bool open() {
        const std::size_t opening = consumed() - 1;
        const bool secret = m_secretFrames == 0 && valueIsSecret();
        m_frames.push_back(Frame{m_cursor.indexOf(opening), secret, false});
        m_secretFrames += secret ? 1 : 0;
        m_lastEnd = opening + 1;
        // Stops at the depth bound itself rather than having the guard throw one level deeper: text
        // made of brackets would otherwise cost an exception every few dozen bytes.
        return m_frames.size() < BoundedJson::maxDepth;
    }

    bool close() {
        const std::size_t end = consumed();
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        if (frame.secret) {
            --m_secretFrames;
            m_marks.markSecret(frame.start, m_cursor.indexOf(end));
        }
        m_lastEnd = end;
        return true;
    }

    QStringView m_text;
    const QByteArray& m_bytes;
    const char* const* m_furthest;
    IndexCursor m_cursor;
    std::size_t m_lastEnd;
    SecretMarks& m_marks;
    std::vector<Frame> m_frames;
    int m_secretFrames = 0;
};

} // namespace

qsizetype markJsonSecrets(QStringView text, SecretMarks& marks) {
    if (!text.contains(u'{') && !text.contains(u'[')) {
        return text.size();
    }
    // Written as QString::toUtf8 writes it, which the cursor's widths follow.
    const QByteArray bytes = text.toUtf8();
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    IndexCursor starts(text, 0, 0);
    std::size_t from = 0;
    while (true) {
        const std::size_t opening = all.find_first_of("{[", from);
        if (opening == std::string_view::npos) {
            break;
        }
        const char* furthest = bytes.constData() + opening;
        JsonSecretReader reader(text, bytes, opening, starts.indexOf(opening), &furthest, marks);
        BoundedJson::DepthGuard guard(reader);
        try {
            nlohmann::json::sax_parse(CountingIterator(bytes.constData() + opening, &furthest),
                                      CountingIterator(bytes.constData() + bytes.size(), &furthest), &guard,
                                      nlohmann::json::input_format_t::json, false);
        } catch (const ParseError&) {
            // Nested past the bound (the reader stops first; the guard is the bound's keeper): what was
            // read so far is marked, the rest is text.
        }
        reader.finish();
        const std::size_t read = static_cast<std::size_t>(furthest - bytes.constData());
        if (read == all.size()) {
            // Read to the end: a longer text might go on with the token being read.
            return reader.settledBefore();
        }
        from = qMax(opening + 1, read);
    }
    return text.size();
}
