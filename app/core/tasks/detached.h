#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// Starts a task without waiting for it. Whatever it throws is reported on the diagnostic output
// instead of escaping into the event loop.
void startDetached(QCoro::Task<void> task, QString what);
