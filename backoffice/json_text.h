#pragma once

#include <QByteArray>
#include <QString>

// Compact JSON text written straight into bytes, for answers too large to build as a QJsonObject first: the
// 2,000-row member's detail would otherwise hold the event loop for tens of milliseconds. The writer keeps
// the commas; the caller keeps the nesting right. Keys are the back office's own ASCII names and are written
// as given; text values are escaped as JSON requires.
class JsonText {
public:
    void beginObject(const char* key = nullptr);
    void endObject();
    void beginArray(const char* key = nullptr);
    void endArray();
    void text(const char* key, const QString& value);
    void integer(const char* key, qint64 value);

    const QByteArray& bytes() const { return m_bytes; }
    QByteArray take() { return std::move(m_bytes); }
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

private:
    void beginValue(const char* key);

    QByteArray m_bytes;
    bool m_first = true; // no value yet in the current object or array
};
