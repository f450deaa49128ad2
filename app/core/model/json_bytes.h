#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// The bytes of one JSON answer as the answer readers take them: one buffer, allocated with the
// padding past its end that the parser reads ahead into (simdjson's rule), so the bytes are parsed
// where they lie and never copied again.
class JsonBytes {
public:
    JsonBytes() = default;

    // A copy of `bytes` with the padding after it.
    static JsonBytes copyOf(QByteArrayView bytes);
    // Everything `source` holds now, read into one padded buffer (a reply's body once it has
    // finished arriving).
    static JsonBytes readAll(QIODevice& source);

    const char* data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // At least size() plus the padding.
    qsizetype allocated() const { return m_bytes.capacity(); }
    QByteArrayView view() const { return m_bytes; }

private:
    explicit JsonBytes(qsizetype expectedSize);

    QByteArray m_bytes;
};
