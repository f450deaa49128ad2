#include "backoffice/request_size_guard.h"

#include "backoffice/api_json.h"
#include "backoffice/console_output.h"

#include <QJsonDocument>
#include <QList>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// A refused client still sending its body gets this long to read the answer before the connection closes;
// closing at once, with its data unread, would reset the connection and lose the answer.
constexpr int drainMilliseconds = 2000;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    default:
        return "Request Header Fields Too Large";
    }
}

// The end of the head (after its blank line), or -1 while it is incomplete. Bare LF line ends count too,
// as the HTTP server accepts them.
qsizetype headEnd(const QByteArray& data) {
    const qsizetype crlf = data.indexOf("\n\r\n");
    const qsizetype lf = data.indexOf("\n\n");
    if (crlf < 0 && lf < 0)
        return -1;
    if (lf < 0 || (crlf >= 0 && crlf < lf))
        return crlf + 3;
    return lf + 2;
}

enum class RequestLine { complete, incomplete, invalid };

// A token character, as a method is made of.
bool isTokenCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Whether what has come of a request so far opens with a request line ("POST /path HTTP/1.1" and its line
// end), may still do so once more comes, or cannot. Nothing may come before it: the HTTP server skips
// blank lines and blanks ahead of a request, so a guard that judged those bytes as a head of their own
// would let the request behind them through unjudged.
RequestLine requestLineOf(const QByteArray& head) {
    enum class Part { method, target, version, end };
    static constexpr std::string_view version = "HTTP/d.d";
    Part part = Part::method;
    qsizetype partStart = 0;
    for (qsizetype index = 0; index < head.size(); ++index) {
        const char c = head[index];
        switch (part) {
        case Part::method:
            if (c == ' ' && index > partStart) {
                part = Part::target;
                partStart = index + 1;
            } else if (!isTokenCharacter(c)) {
                return RequestLine::invalid;
            }
            break;
        case Part::target:
            // Any other byte: what the path holds is the routes' business, and the log escapes it.
            if (c == ' ' && index > partStart) {
                part = Part::version;
                partStart = index + 1;
            } else if (c == ' ' || c == '\r' || c == '\n') {
                return RequestLine::invalid;
            }
            break;
        case Part::version: {
            const char wanted = version[static_cast<std::size_t>(index - partStart)];
            if (wanted == 'd' ? !(c >= '0' && c <= '9') : c != wanted) {
                return RequestLine::invalid;
            }
            if (index - partStart + 1 == static_cast<qsizetype>(version.size())) {
                part = Part::end;
                partStart = index + 1;
            }
            break;
        }
        case Part::end:
            if (c == '\n') {
                return RequestLine::complete;
            }
            if (c != '\r' || index > partStart) {
                return RequestLine::invalid;
            }
            break;
        }
    }
    return RequestLine::incomplete;
}

// Adds the lengths of one Content-Length value ("12", or a list "12, 12") to what the head declared before.
// False when the value is not a list of decimal numbers or disagrees with an earlier one: which of two
// lengths holds would be anyone's guess, and the HTTP server and this guard could guess differently.
bool addDeclaredLength(const QByteArray& value, qint64* declared) {
    for (const QByteArray& item : value.split(',')) {
        const QByteArray digits = item.trimmed();
        if (digits.isEmpty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        bool ok = false;
        qint64 length = digits.toLongLong(&ok);
        if (!ok)
            length = std::numeric_limits<qint64>::max(); // too long to count is over any limit
        if (*declared >= 0 && *declared != length)
            return false;
        *declared = length;
    }
    return true;
}

} // namespace

void RequestSizeGuard::attach(QTcpSocket* socket, RequestLimits limits) {
    new RequestSizeGuard(socket, limits);
}

RequestSizeGuard::RequestSizeGuard(QTcpSocket* socket, RequestLimits limits)
    : QObject(socket)
    , m_socket(socket)
    , m_limits(limits) {
    // Room for one whole request of the largest size allowed, and a little more.
    socket->setReadBufferSize(2 * (limits.maxHeadBytes + limits.maxBodyBytes));
    connect(socket, &QTcpSocket::readyRead, this, &RequestSizeGuard::onReadyRead);
}

void RequestSizeGuard::onReadyRead() {
    // The server reads a request inside a socket transaction and commits it once the request is complete;
    // no open transaction therefore means a new request starts at the read position. While the head is
    // incomplete the server reads everything that has arrived, so each new chunk extends the head seen here.
    if (!m_socket->isTransactionStarted()) {
        m_head.clear();
        m_readingHead = true;
    }
    if (!m_readingHead)
        return;
    m_head += m_socket->peek(m_limits.maxHeadBytes + 4);
    if (requestLineOf(m_head) == RequestLine::invalid) {
        refuse(400, ResultCode::BadRequest);
        return;
    }

    const qsizetype end = headEnd(m_head);
    if (end < 0) {
        if (m_head.size() > m_limits.maxHeadBytes)
            refuse(431, ResultCode::HeadersTooLarge);
        return;
    }
    if (end > m_limits.maxHeadBytes) {
        refuse(431, ResultCode::HeadersTooLarge);
        return;
    }
    m_readingHead = false;

    const QList<QByteArray> lines = m_head.first(end).split('\n');
    // A header line that starts with a blank continues the one before it (obsolete line folding). The HTTP
    // server joins such lines, so a length or a transfer coding this guard reads line by line could differ
    // from the one the server acts on: the request is refused instead, as current HTTP lets a server do.
    if (std::any_of(lines.begin() + 1, lines.end(),
                    [](const QByteArray& line) { return line.startsWith(' ') || line.startsWith('\t'); })) {
        refuse(400, ResultCode::BadRequest);
        return;
    }
    qint64 contentLength = -1;
    bool lengthsAgree = true;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].first(colon).trimmed().toLower();
        const QByteArray value = lines[i].sliced(colon + 1).trimmed();
        if (name == "content-length")
            lengthsAgree = lengthsAgree && addDeclaredLength(value, &contentLength);
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            chunked = true;
    }
    if (!lengthsAgree)
        refuse(400, ResultCode::BadRequest);
    else if (chunked)
        refuse(411, ResultCode::LengthRequired);
    else if (contentLength > m_limits.maxBodyBytes)
        refuse(413, ResultCode::PayloadTooLarge);
}

void RequestSizeGuard::refuse(int status, ResultCode code) {
    const qsizetype lineEnd = m_head.indexOf('\n');
    const QList<QByteArray> requestLine = m_head.first(lineEnd < 0 ? m_head.size() : lineEnd).split(' ');
    // Decoded like the paths the HTTP server logs; ConsoleOutput escapes what could break the line.
    const QString method = QString::fromUtf8(requestLine.value(0).left(16));
    const QString path = QUrl::fromPercentEncoding(requestLine.value(1).left(200).split('?').value(0));

    // The request is ours now: the HTTP server must not read it, and what still comes is thrown away.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (m_socket->isTransactionStarted())
        m_socket->commitTransaction();
    m_socket->readAll();
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::readyRead, this, [socket] { socket->readAll(); });

    const QByteArray body = QJsonDocument(ApiJson::envelope(code)).toJson(QJsonDocument::Compact);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    QTimer::singleShot(drainMilliseconds, socket, [socket] { socket->disconnectFromHost(); });
    ConsoleOutput::request(method, path, status, 0);
}
