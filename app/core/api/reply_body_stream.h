#pragma once

#include <array>
#include <streambuf>

class QIODevice;

// The body of a finished reply as the parser's input, taken piece by piece from the reply's own
// buffer: a long answer is never copied whole, and each piece Qt received is released once read.
class ReplyBodyStream : public std::streambuf {
public:
    explicit ReplyBodyStream(QIODevice& body)
        : m_body(body) {}

protected:
    int_type underflow() override;

private:
    QIODevice& m_body;
    std::array<char, 16 * 1024> m_piece;
};
