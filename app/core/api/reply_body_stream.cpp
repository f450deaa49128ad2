#include "app/core/api/reply_body_stream.h"

#include <QIODevice>

ReplyBodyStream::int_type ReplyBodyStream::underflow() {
    const qint64 count = m_body.read(m_piece.data(), qint64(m_piece.size()));
    if (count <= 0) {
        return traits_type::eof();
    }
    setg(m_piece.data(), m_piece.data(), m_piece.data() + count);
    return traits_type::to_int_type(m_piece.front());
}
