/*
 * Each value, be it object, array, integer or text, starts in beginValue, which writes the comma
 * and the key, so the other methods add just the value's own bytes. One flag, m_first, serves all
 * nesting depths: opening a container sets it and closing one clears it, because the closed
 * container was itself a value of its parent.
 */
#include "backoffice/json_text.h"

#include <algorithm>

namespace {

const char* const hexDigits = "0123456789abcdef";

} // namespace

void JsonText::beginValue(const char* key) {
    if (!m_first)
        m_bytes += ',';
    m_first = false;
    if (key) {
        m_bytes += '"';
        m_bytes += key;
        m_bytes += "\":";
    }
}

void JsonText::beginObject(const char* key) {
    beginValue(key);
    m_bytes += '{';
    m_first = true;
}

void JsonText::endObject() {
    m_bytes += '}';
    m_first = false;
}

void JsonText::beginArray(const char* key) {
    beginValue(key);
    m_bytes += '[';
    m_first = true;
}

void JsonText::endArray() {
    m_bytes += ']';
    m_first = false;
}

void JsonText::integer(const char* key, qint64 value) {
    beginValue(key);
    m_bytes += QByteArray::number(value);
}

void JsonText::text(const char* key, const QString& value) {
    beginValue(key);
    m_bytes += '"';
    const auto needsEscape = [](QChar c) { return c.unicode() < 0x20 || c == u'"' || c == u'\\'; };
    if (std::none_of(value.cbegin(), value.cend(), needsEscape)) {
        // Almost every text: written whole.
        m_bytes += value.toUtf8();
        m_bytes += '"';
        return;
    }
    // UTF-8 continuation and lead bytes are all 0x80 or above: only ASCII needs a look.
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '"':
            m_bytes += "\\\"";
            break;
        case '\\':
            m_bytes += "\\\\";
            break;
        case '\n':
            m_bytes += "\\n";
            break;
        case '\r':
            m_bytes += "\\r";
            break;
        case '\t':
            m_bytes += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                m_bytes += "\\u00";
                m_bytes += hexDigits[(c >> 4) & 0xf];
                m_bytes += hexDigits[c & 0xf];
            } else {
                m_bytes += c;
            }
        }
    }
    m_bytes += '"';
}
