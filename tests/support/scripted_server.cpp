#include "support/scripted_server.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

// Hands raw descriptors to the owner, so QTcpServer's own queue of pending connections stays empty
// and nextPendingConnection() has nothing to return.
class ScriptedServer::Listener : public QTcpServer {
public:
    explicit Listener(ScriptedServer& owner)
        : m_owner(owner) {}

protected:
    // Taken over so that a TLS socket can wrap the descriptor before anything is read.
    void incomingConnection(qintptr descriptor) override { m_owner.accept(descriptor); }

private:
    // Stays valid because the owner holds this listener through a unique_ptr and closes it at the
    // start of its destructor.
    ScriptedServer& m_owner;
};

namespace {

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 407:
        return "Proxy Authentication Required";
    case 418:
        return "I'm a teapot";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // A code without a case still gives a well-formed status line: 201 goes out as "HTTP/1.1 201
    // Status". Clients go by the number, not the phrase.
    default:
        return "Status";
    }
}

// Without a length, the body runs until the connection closes.
QByteArray head(const ScriptedReply& reply, std::optional<qint64> contentLength) {
    QByteArray text =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) {
        text += "Content-Type: " + reply.contentType + "\r\n";
    }
    if (contentLength) {
        text += "Content-Length: " + QByteArray::number(*contentLength) + "\r\n";
    }
    for (const auto& [name, value] : reply.headers) {
        text += name + ": " + value + "\r\n";
    }
    text += "Connection: close\r\n\r\n";
    return text;
}

// Runs one command and blocks until it ends, for at most 30 seconds. A program that cannot start,
// a timeout, a crash and a nonzero exit code all count as failure. Standard error is merged into
// the output, so the text put in `error` includes what openssl complained about.
bool runOpenssl(const QString& program, const QString& directory, const QStringList& arguments,
                QString* error) {
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error != nullptr) {
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(process.readAll()));
        }
        return false;
    }
    return true;
}

// An unreadable file gives an empty array, the same as an empty file; generateTlsIdentity()
// catches both when the parsed certificate or key turns out null.
QByteArray readAllOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ScriptedReply ScriptedReply::json(int status, QByteArray body) {
    return typed(status, "application/json; charset=utf-8", std::move(body));
}

ScriptedReply ScriptedReply::text(int status, QByteArray body) {
    return typed(status, "text/plain; charset=utf-8", std::move(body));
}

ScriptedReply ScriptedReply::typed(int status, QByteArray contentType, QByteArray body) {
    ScriptedReply reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::stall() {
    ScriptedReply reply;
    reply.mode = Mode::stall;
    return reply;
}

ScriptedReply ScriptedReply::headersThenStall(int status, QByteArray contentType, QByteArray firstPart) {
    ScriptedReply reply = typed(status, std::move(contentType), std::move(firstPart));
    reply.mode = Mode::headersThenStall;
    return reply;
}

ScriptedReply ScriptedReply::headersThenClose(int status, QByteArray contentType, QByteArray firstPart) {
    ScriptedReply reply = typed(status, std::move(contentType), std::move(firstPart));
    reply.mode = Mode::headersThenClose;
    return reply;
}

ScriptedReply ScriptedReply::close() {
    ScriptedReply reply;
    reply.mode = Mode::close;
    return reply;
}

ScriptedReply ScriptedReply::stream(int status, QByteArray contentType, qint64 bytes, bool declareLength) {
    ScriptedReply reply = typed(status, std::move(contentType), {});
    reply.mode = Mode::stream;
    reply.streamBytes = bytes;
    reply.declareLength = declareLength;
    return reply;
}

ScriptedReply ScriptedReply::trickle(int status, QByteArray contentType, QByteArray body, int pieces,
                                     std::chrono::milliseconds interval) {
    ScriptedReply reply = typed(status, std::move(contentType), std::move(body));
    reply.mode = Mode::trickle;
    // At least one piece, because respond() divides the body size by this number.
    reply.pieces = std::max(1, pieces);
    reply.interval = interval;
    return reply;
}

// Callable only on a temporary or a moved reply, so calls chain onto a factory, as in json(200,
// body).withHeader(name, value), and move the reply along instead of copying it.
ScriptedReply ScriptedReply::withHeader(QByteArray name, QByteArray value) && {
    headers.append({std::move(name), std::move(value)});
    return std::move(*this);
}

// Leaves the mode alone, so any kind of reply can be held; on release it plays out as its mode
// says, a trickle included.
ScriptedReply ScriptedReply::heldUntilReleased() && {
    held = true;
    return std::move(*this);
}

// An empty result can also mean a header sent with an empty value; hasHeader() tells the two
// apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Percent-encoding is left as sent: the target "/a%20b?x=1" gives "/a%20b".
QString RecordedRequest::path() const {
    const qsizetype question = target.indexOf('?');
    return QString::fromUtf8(question < 0 ? target : target.left(question));
}

QUrlQuery RecordedRequest::query() const {
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(target.mid(question + 1)));
}

ScriptedServer::ScriptedServer(QObject* parent)
    : QObject(parent)
    , m_listener(std::make_unique<Listener>(*this)) {
    // Port 0 lets the system pick a free port, which port() then reports. A failed listen raises
    // nothing here; isListening() is the way to notice it.
    m_listener->listen(QHostAddress::LocalHost, 0);
}

ScriptedServer::~ScriptedServer() {
    m_listener->close();
    // Deleted here, while the connection table they remove themselves from still exists.
    const QList<QTcpSocket*> sockets = m_connections.keys();
    // Works on a copy of the keys, since each delete emits destroyed(), whose handler removes that
    // socket's entry from the table.
    for (QTcpSocket* socket : sockets) {
        delete socket;
    }
}

bool ScriptedServer::isListening() const {
    return m_listener->isListening();
}

quint16 ScriptedServer::port() const {
    return m_listener->serverPort();
}

// The scheme follows the current TLS setting, so a URL taken before useTls() still says http and
// has to be fetched again.
QUrl ScriptedServer::baseUrl() const {
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

// accept() looks at this for each new connection; sockets accepted earlier keep the mode they
// started with.
void ScriptedServer::useTls(const ScriptedTlsIdentity& identity) {
    m_tls = identity;
}

void ScriptedServer::enqueue(ScriptedReply reply) {
    m_replies.append(std::move(reply));
}

QByteArray ScriptedServer::lastBody() const {
    return m_requests.isEmpty() ? QByteArray() : m_requests.last().body;
}

void ScriptedServer::releaseHeld() {
    // The list is emptied before anything is sent, so a reply parked while this loop runs waits
    // for the next release. Entries whose client has gone have a null socket and are dropped
    // unsent.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& entry : held) {
        if (entry.socket) {
            respond(entry.socket, entry.reply);
        }
    }
}

void ScriptedServer::releaseHeldAt(qsizetype index) {
    // The index must be below heldReplies(). Later entries move down by one: after releasing 0 of
    // three, the former 1 is the new 0.
    const Held entry = m_held.takeAt(index);
    if (entry.socket) {
        respond(entry.socket, entry.reply);
    }
}

// Also counts entries whose client has already disconnected; they keep their place until a release
// takes them out.
qsizetype ScriptedServer::heldReplies() const {
    return m_held.size();
}

void ScriptedServer::stop() {
    m_listener->close();
    const QList<QTcpSocket*> sockets = m_connections.keys();
    for (QTcpSocket* socket : sockets) {
        // abort() closes at once and discards unwritten data. Deletion is deferred, so this can be
        // called from a slot that runs inside one of these sockets' signals.
        socket->abort();
        socket->deleteLater();
    }
}

QUrl ScriptedServer::unusedUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    // Read before close(), because a server that is not listening reports port 0.
    url.setPort(probe.serverPort());
    probe.close();
    return url;
}

std::optional<ScriptedTlsIdentity> ScriptedServer::generateTlsIdentity(const QString& directory,
                                                                       QString* error) {
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        if (error != nullptr) {
            *error = QStringLiteral("the openssl command is not installed");
        }
        return std::nullopt;
    }
    // An unencrypted P-256 key, used for both the authority and the server; -nodes lets openssl
    // and QSslKey read the key files without a passphrase.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(QDir(directory).filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        if (error != nullptr) {
            *error = QStringLiteral("cannot write %1").arg(extensions.fileName());
        }
        return std::nullopt;
    }
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                     "basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n");
    // Closing flushes the text to disk before the signing command reads it.
    extensions.close();
    // From 1 to 2^30 - 1, as the upper bound is exclusive. The authority has the same name on
    // every run, so a varying serial keeps certificates from different runs distinguishable.
    const QString serial = QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
    // Three steps, each using files of the one before: a self-signed authority, a server key with
    // its signing request, then the server certificate signed by that authority. The && chain
    // stops at the first failure, so `error` describes that step.
    const bool made =
        runOpenssl(
            openssl, directory,
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                            QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=ScriptedServer test authority"),
                            QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                            QStringLiteral("-addext"),
                            QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
            error) &&
        runOpenssl(openssl, directory,
                   QStringList{QStringLiteral("req")} + ecKey +
                       QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                   QStringLiteral("-out"), QStringLiteral("server.csr"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                   error) &&
        runOpenssl(openssl, directory,
                   {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                    QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-set_serial"), serial,
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")},
                   error);
    if (!made) {
        return std::nullopt;
    }
    const QDir dir(directory);
    ScriptedTlsIdentity identity{QSslCertificate(readAllOf(dir.filePath(QStringLiteral("ca.pem")))),
                                 QSslCertificate(readAllOf(dir.filePath(QStringLiteral("server.pem")))),
                                 QSslKey(readAllOf(dir.filePath(QStringLiteral("server.key"))), QSsl::Ec)};
    // Qt reports unparsable data as a null object rather than an error, so this check is what
    // detects it.
    if (identity.authority.isNull() || identity.certificate.isNull() || identity.key.isNull()) {
        if (error != nullptr) {
            *error = QStringLiteral("openssl wrote files Qt cannot read");
        }
        return std::nullopt;
    }
    return identity;
}

void ScriptedServer::accept(qintptr descriptor) {
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* tlsSocket = new QSslSocket(this);
        if (!tlsSocket->setSocketDescriptor(descriptor)) {
            delete tlsSocket;
            return;
        }
        tlsSocket->setLocalCertificate(m_tls->certificate);
        tlsSocket->setPrivateKey(m_tls->key);
        // The server asks the client for no certificate; the client's check of the server's
        // certificate is unaffected.
        tlsSocket->setPeerVerifyMode(QSslSocket::VerifyNone);
        tlsSocket->startServerEncryption();
        socket = tlsSocket;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    // Must be in the table before data arrives, since onData() ignores sockets it cannot find
    // there.
    m_connections.insert(socket, Connection{});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A client that rejects the certificate or hangs up mid-way leaves only an error behind.
    connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    // By now only the QObject part of the socket is left, so the pointer serves purely as a key.
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
}

void ScriptedServer::onData(QTcpSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        return;
    }
    Connection& connection = *found;
    const QByteArray received = socket->readAll();
    // The bytes were read above and are dropped here, so anything sent after the first request is
    // never answered.
    if (connection.handled) {
        return;
    }
    connection.buffer += received;
    const qsizetype headEnd = connection.buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return;
    }
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // "GET /a?x=1 HTTP/1.1" gives method "GET" and target "/a?x=1"; value() yields an empty array
    // if a part is absent.
    const QList<QByteArray> lines = connection.buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            contentLength = value.toLongLong();
        }
    }
    const qsizetype bodyStart = headEnd + 4;
    // The body is still incomplete: the buffer is kept, and the head is parsed again when more
    // bytes come. Without a Content-Length, or with one that is not a number, the length is 0 and
    // the request is complete at once.
    if (connection.buffer.size() - bodyStart < contentLength) {
        return;
    }
    request.body = connection.buffer.mid(bodyStart, contentLength);
    // Set before replying, so that further data on this socket cannot consume a second scripted
    // reply.
    connection.handled = true;
    connection.buffer.clear();
    m_requests.append(std::move(request));

    ScriptedReply reply =
        m_replies.isEmpty()
            ? ScriptedReply::text(500, "ScriptedServer: no reply was scripted for this request")
            : m_replies.takeFirst();
    if (reply.held) {
        m_held.append({socket, reply});
    } else {
        respond(socket, reply);
    }
    // Emitted last, when the request is recorded and its reply is sent or parked, so a slot can
    // read requests() at this index or release the reply right away. The first request has index
    // 0.
    emit requestReceived(static_cast<int>(m_requests.size() - 1));
}

void ScriptedServer::respond(QTcpSocket* socket, const ScriptedReply& reply) {
    switch (reply.mode) {
    case ScriptedReply::Mode::answer:
        socket->write(head(reply, reply.body.size()) + reply.body);
        socket->disconnectFromHost();
        return;
    case ScriptedReply::Mode::headersThenStall:
        // Announces more than it sends, so the client keeps waiting for the rest.
        socket->write(head(reply, reply.body.size() + 4096) + reply.body);
        socket->flush();
        return;
    case ScriptedReply::Mode::headersThenClose:
        socket->write(head(reply, reply.body.size() + 4096) + reply.body);
        socket->disconnectFromHost();
        return;
    case ScriptedReply::Mode::close:
        socket->disconnectFromHost();
        return;
    case ScriptedReply::Mode::trickle: {
        socket->write(head(reply, reply.body.size()));
        socket->flush();
        // Owned by the socket: it stops when the connection goes.
        auto* timer = new QTimer(socket);
        const qsizetype pieceSize = (reply.body.size() + reply.pieces - 1) / reply.pieces;
        connect(timer, &QTimer::timeout, socket,
                [socket, timer, body = reply.body, pieceSize, sent = qsizetype(0)]() mutable {
                    socket->write(body.mid(sent, pieceSize));
                    socket->flush();
                    sent += pieceSize;
                    if (sent >= body.size()) {
                        timer->stop();
                        socket->disconnectFromHost();
                    }
                });
        timer->start(reply.interval);
        return;
    }
    case ScriptedReply::Mode::stream: {
        socket->write(
            head(reply, reply.declareLength ? std::optional<qint64>(reply.streamBytes) : std::nullopt));
        // A JSON array of zeros, written whenever the socket has drained, so at most a few pieces are
        // ever in memory.
        const qint64 total = reply.streamBytes;
        const QByteArray piece(256 * 1024, '0');
        auto writeMore = [this, socket, piece, total, sent = qint64(0)]() mutable {
            while (socket->bytesToWrite() < 2 * piece.size() && sent < total) {
                const qint64 count = std::min<qint64>(piece.size(), total - sent);
                socket->write(piece.constData(), count);
                sent += count;
                m_streamedBytes += count;
            }
            if (sent >= total) {
                socket->disconnectFromHost();
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
        writeMore();
        return;
    }
    case ScriptedReply::Mode::stall:
        return;
    }
}
