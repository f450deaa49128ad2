#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

// What a masked copy of a text leaves out, one entry per UTF-16 unit. Each masking rule marks what it
// finds on its own, reading the whole text; the copy leaves out whatever any rule marked. No rule sees
// another's marks, so one rule's reading of the text (where a quote opens, where a value ends) can never
// hide a secret from the others: marks only add up.
class SecretMarks {
public:
    enum class Kind : std::uint8_t {
        kept,
        number, // a mobile number: the copy shows its last four digits
        secret, // anything else: the copy shows "***"
    };

    explicit SecretMarks(qsizetype size)
        : m_kinds(static_cast<std::size_t>(size), Kind::kept) {}

    // [from, to), clamped to the text. A secret mark wins over a number mark where both fall.
    void markSecret(qsizetype from, qsizetype to) { mark(from, to, Kind::secret); }
    void markNumber(qsizetype from, qsizetype to) { mark(from, to, Kind::number); }

    Kind at(qsizetype index) const { return m_kinds[static_cast<std::size_t>(index)]; }
    qsizetype size() const { return static_cast<qsizetype>(m_kinds.size()); }
    bool any() const { return m_any; }

private:
    void mark(qsizetype from, qsizetype to, Kind kind) {
        from = qMax<qsizetype>(from, 0);
        to = qMin(to, size());
        for (qsizetype index = from; index < to; ++index) {
            Kind& current = m_kinds[static_cast<std::size_t>(index)];
            current = qMax(current, kind);
            m_any = true;
        }
    }

    std::vector<Kind> m_kinds;
    bool m_any = false;
};
