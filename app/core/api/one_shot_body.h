#pragma once

#include <QByteArray>
#include <QIODevice>

// A request body that can be read once. Qt re-sends a request on its own when the server closes the
// connection before answering; a body that cannot be rewound turns that re-send into a failure
// (ContentReSendError), so a write call never reaches the server twice.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray bytes, QObject* parent);

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};
