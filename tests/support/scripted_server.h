#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// What the server does with one request, scripted by the test.
struct ScriptedReply {
    enum class Mode {
        answer,           // status, headers and the whole body, then the connection is closed
        stall,            // accept the request and never say anything
        headersThenStall, // status and headers announcing more body than is sent, the first part, then
                          // silence
        close,            // close the connection without a word
        trickle,          // status and headers, then the body in `pieces` parts, one every `interval`
        headersThenClose, // status and headers announcing more body than is sent, the first part, then
                          // the connection is closed
        stream,           // status and headers, then `streamBytes` of filler made as the client reads,
                          // never held whole; with no Content-Length unless `declareLength`
    };

    Mode mode = Mode::answer;
    int status = 200;
    QByteArray contentType; // empty: no Content-Type header
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int pieces = 1;
    std::chrono::milliseconds interval{0};
    qint64 streamBytes = 0;
    bool declareLength = true;
    // Kept back, the request received and unanswered, until ScriptedServer::releaseHeld().
    bool held = false;

    static ScriptedReply json(int status, QByteArray body);
    static ScriptedReply text(int status, QByteArray body);
    static ScriptedReply typed(int status, QByteArray contentType, QByteArray body);
    static ScriptedReply stall();
    static ScriptedReply headersThenStall(int status, QByteArray contentType, QByteArray firstPart);
    static ScriptedReply headersThenClose(int status, QByteArray contentType, QByteArray firstPart);
    static ScriptedReply close();
    static ScriptedReply trickle(int status, QByteArray contentType, QByteArray body, int pieces,
                                 std::chrono::milliseconds interval);
    // An answer of any size, however large, made piece by piece while the client takes it.
    static ScriptedReply stream(int status, QByteArray contentType, qint64 bytes, bool declareLength);

    ScriptedReply withHeader(QByteArray name, QByteArray value) &&;
    // The same reply, sent only when the test releases it: an answer that arrives as late as needed.
    ScriptedReply heldUntilReleased() &&;
};

// One request as it arrived on the wire.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query, exactly as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name, compared case-insensitively; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QString path() const;
    QUrlQuery query() const;
};

// A throwaway certificate authority and a server certificate it signed for 127.0.0.1 and localhost.
struct ScriptedTlsIdentity {
    QSslCertificate authority;
    QSslCertificate certificate;
    QSslKey key;
};

// An HTTP/1.1 server on 127.0.0.1 (ephemeral port) that answers each request with the next scripted
// reply and records what it received. One request per connection: every answer closes the
// connection, so each request the client makes arrives on a fresh one. Requests without a scripted
// reply get 500 with a text body saying so.
class ScriptedServer : public QObject {
    Q_OBJECT

public:
    explicit ScriptedServer(QObject* parent = nullptr);
    ~ScriptedServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>", or https once TLS is on.
    QUrl baseUrl() const;

    // Serve TLS from now on with this certificate and key.
    void useTls(const ScriptedTlsIdentity& identity);

    void enqueue(ScriptedReply reply);
    qsizetype pendingReplies() const { return m_replies.size(); }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // Bytes of body the stream replies have handed to their sockets so far.
    qint64 streamedBytes() const { return m_streamedBytes; }
    QByteArray lastBody() const;

    // Sends every held reply whose request has arrived, in arrival order.
    void releaseHeld();
    // Sends only the held reply at `index` among those still held (0: the earliest request), so a
    // test can let answers land in an order of its choosing.
    void releaseHeldAt(qsizetype index);
    qsizetype heldReplies() const;

    // Stops listening and drops every open connection; new connections are refused.
    void stop();

    // An address on 127.0.0.1 where nothing listens (a port that was just free).
    static QUrl unusedUrl();

    // Creates the CA and server certificate with the openssl command in `directory`; nothing when
    // openssl is missing or fails (`error` says why).
    static std::optional<ScriptedTlsIdentity> generateTlsIdentity(const QString& directory,
                                                                  QString* error = nullptr);

signals:
    void requestReceived(int index);

private:
    class Listener;
    struct Connection {
        QByteArray buffer;
        bool handled = false;
    };

    void accept(qintptr descriptor);
    void onData(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const ScriptedReply& reply);

    struct Held {
        QPointer<QTcpSocket> socket;
        ScriptedReply reply;
    };

    std::unique_ptr<Listener> m_listener;
    QList<Held> m_held;
    std::optional<ScriptedTlsIdentity> m_tls;
    QList<ScriptedReply> m_replies;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, Connection> m_connections;
    qint64 m_streamedBytes = 0;
};
