#include "app/core/model/json_bytes.h"

#include <QIODevice>

#include <simdjson.h>

#include <algorithm>

namespace {

constexpr qsizetype padding = simdjson::SIMDJSON_PADDING;

} // namespace

JsonBytes::JsonBytes(qsizetype expectedSize) {
    m_bytes.reserve(expectedSize + padding);
}

JsonBytes JsonBytes::copyOf(QByteArrayView bytes) {
    JsonBytes json(bytes.size());
    json.m_bytes.append(bytes);
    return json;
}

JsonBytes JsonBytes::readAll(QIODevice& source) {
    JsonBytes json(source.bytesAvailable());
    // A finished reply tells exactly what it holds, so this reads once; a device that tells less is
    // read on until it is empty, the padding kept each time the buffer grows.
    for (qint64 available = source.bytesAvailable(); available > 0; available = source.bytesAvailable()) {
        const qsizetype start = json.m_bytes.size();
        if (json.m_bytes.capacity() < start + available + padding) {
            json.m_bytes.reserve(start + available + padding);
        }
        json.m_bytes.resize(start + available);
        const qint64 count = source.read(json.m_bytes.data() + start, available);
        json.m_bytes.resize(start + std::max<qint64>(count, 0));
        if (count <= 0) {
            break;
        }
    }
    return json;
}
