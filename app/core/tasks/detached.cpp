#include "app/core/tasks/detached.h"

#include "app/core/support_log/diagnostics.h"

#include <exception>

namespace {
QCoro::Task<void> guarded(QCoro::Task<void> task, QString what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        logLine(what + QStringLiteral(" unhandled error: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        logLine(what + QStringLiteral(" unhandled error"));
    }
}
} // namespace

void startDetached(QCoro::Task<void> task, QString what) {
    guarded(std::move(task), std::move(what));
}
