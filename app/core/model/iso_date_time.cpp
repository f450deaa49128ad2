#include "app/core/model/iso_date_time.h"

#include <QTimeZone>

namespace {

// A small cursor over the text; every reader consumes only what it accepts.
class Reader {
public:
    explicit Reader(QStringView text)
        : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool peek(char16_t c) const { return !atEnd() && m_text[m_pos].unicode() == c; }
    bool accept(char16_t c) {
        if (!peek(c)) {
            return false;
        }
        ++m_pos;
        return true;
    }
    bool peekDigit() const {
        return !atEnd() && m_text[m_pos].unicode() >= u'0' && m_text[m_pos].unicode() <= u'9';
    }
    std::optional<int> digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!peekDigit()) {
                return std::nullopt;
            }
            value = value * 10 + (m_text[m_pos].unicode() - u'0');
            ++m_pos;
        }
        return value;
    }
    // Fraction digits after the separator, as milliseconds (further digits are dropped).
    std::optional<int> fractionMillis() {
        if (!peekDigit()) {
            return std::nullopt;
        }
        int millis = 0;
        int seen = 0;
        while (peekDigit()) {
            if (seen < 3) {
                millis = millis * 10 + (m_text[m_pos].unicode() - u'0');
            }
            ++seen;
            ++m_pos;
        }
        for (; seen < 3; ++seen) {
            millis *= 10;
        }
        return millis;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

std::optional<QTime> readTime(Reader& in) {
    const auto hour = in.digits(2);
    if (!hour) {
        return std::nullopt;
    }
    int minute = 0;
    int second = 0;
    int millis = 0;
    const bool colons = in.accept(u':');
    if (colons || in.peekDigit()) {
        const auto m = in.digits(2);
        if (!m) {
            return std::nullopt;
        }
        minute = *m;
        const bool secondColon = in.accept(u':');
        if (secondColon != colons && secondColon) {
            return std::nullopt; // "0930:15" mixes both layouts
        }
        if (secondColon || (!colons && in.peekDigit())) {
            const auto s = in.digits(2);
            if (!s) {
                return std::nullopt;
            }
            second = *s;
            if (in.accept(u'.') || in.accept(u',')) {
                const auto f = in.fractionMillis();
                if (!f) {
                    return std::nullopt;
                }
                millis = *f;
            }
        } else if (colons && in.peekDigit()) {
            return std::nullopt;
        }
    }
    const QTime time(*hour, minute, second, millis);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

std::optional<int> readZone(Reader& in) {
    if (in.accept(u'Z') || in.accept(u'z')) {
        return 0;
    }
    int sign = 0;
    if (in.accept(u'+')) {
        sign = 1;
    } else if (in.accept(u'-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto hours = in.digits(2);
    if (!hours || *hours > 23) {
        return std::nullopt;
    }
    int minutes = 0;
    const bool colon = in.accept(u':');
    if (colon || in.peekDigit()) {
        const auto m = in.digits(2);
        if (!m || *m > 59) {
            return std::nullopt;
        }
        minutes = *m;
    }
    return sign * (*hours * 3600 + minutes * 60);
}

} // namespace

std::optional<IsoDateTime> parseIsoDateTime(QStringView text) {
    Reader in(text);
    const auto year = in.digits(4);
    if (!year) {
        return std::nullopt;
    }
    const bool hyphens = in.accept(u'-');
    const auto month = in.digits(2);
    if (!month || in.accept(u'-') != hyphens) {
        return std::nullopt;
    }
    const auto day = in.digits(2);
    if (!day) {
        return std::nullopt;
    }
    IsoDateTime result;
    result.date = QDate(*year, *month, *day);
    result.time = QTime(0, 0);
    if (!result.date.isValid()) {
        return std::nullopt;
    }
    if (in.atEnd()) {
        return result;
    }
    if (!(in.accept(u'T') || in.accept(u' '))) {
        return std::nullopt;
    }
    const auto time = readTime(in);
    if (!time) {
        return std::nullopt;
    }
    result.time = *time;
    if (!in.atEnd()) {
        const auto offset = readZone(in);
        if (!offset || !in.atEnd()) {
            return std::nullopt;
        }
        result.utcOffsetSeconds = offset;
    }
    return result;
}

QDateTime isoInstantAtOffset(const IsoDateTime& written, int unzonedOffsetSeconds) {
    // By hand rather than through QTimeZone(offset), which is invalid beyond ±14:00.
    const int offset = written.utcOffsetSeconds.value_or(unzonedOffsetSeconds);
    return QDateTime(written.date, written.time, QTimeZone::utc()).addSecs(-offset);
}

std::optional<QDateTime> parseIsoInstant(QStringView text) {
    const auto parsed = parseIsoDateTime(text);
    if (!parsed) {
        return std::nullopt;
    }
    if (parsed->utcOffsetSeconds) {
        return isoInstantAtOffset(*parsed, 0);
    }
    QDateTime local(parsed->date, parsed->time);
    if (!local.isValid()) {
        // In a gap (older Qt leaves such a time invalid): the same wall-clock time a day earlier,
        // moved on by a day, which moves it past the gap.
        local = QDateTime(parsed->date.addDays(-1), parsed->time).addDays(1);
    }
    if (!local.isValid()) {
        return std::nullopt;
    }
    return local;
}
