#pragma once

#include "backoffice/result_code.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

struct RequestLimits {
    qsizetype maxBodyBytes = 64 * 1024;
    qsizetype maxHeadBytes = 16 * 1024;
};

// Watches one connection ahead of the HTTP server, which would otherwise buffer a request of any size
// before a handler sees it. From the request head alone it refuses a request that does not open with its
// request line (blank lines or blanks before it included), Content-Length values that disagree or are not
// numbers and folded header lines (400), a declared body over the limit (413), a body of unknown length
// (411) and an oversized head (431), answering with a JSON envelope and closing the connection, and it
// caps what the socket may buffer.
class RequestSizeGuard : public QObject {
    Q_OBJECT
public:
    // Must run before the HTTP server connects to the socket, so that the guard sees every chunk first.
    static void attach(QTcpSocket* socket, RequestLimits limits);

private:
    RequestSizeGuard(QTcpSocket* socket, RequestLimits limits);

    void onReadyRead();
    void refuse(int status, ResultCode code);

    QTcpSocket* m_socket;
    RequestLimits m_limits;
    QByteArray m_head;
    bool m_readingHead = true;
};
