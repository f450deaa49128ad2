#pragma once

#include <QObject>

// Turns SIGINT and SIGTERM into a normal quit of the event loop, so the database is closed in order when
// the run script or a test stops the back office.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);

signals:
    void requested();
};
