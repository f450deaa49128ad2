#pragma once

#include "app/core/tasks/task_outcome.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

class TimeLimitExceeded : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace AwaitWithinDetail {

// Lives in the waiting coroutine's frame; a late answer finds it gone through the QPointer below.
class Relay : public QObject {
    Q_OBJECT
signals:
    void done();
};

} // namespace AwaitWithinDetail

// Waits for `task` at most `limit`: its result or its exception when it finishes in time, otherwise
// TimeLimitExceeded. The task is not cancelled (QCoro has no cancellation); it runs on and whatever
// it produces later lands in the shared outcome and is discarded with it.
template <typename T>
QCoro::Task<T> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit, QString what) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    AwaitWithinDetail::Relay relay;
    // A late answer finds the relay gone with the waiting frame.
    QPointer<AwaitWithinDetail::Relay> guard(&relay);
    // Tasks start eagerly: the inner one may already have finished when this call returns.
    collectOutcome(std::move(task), outcome, [guard] {
        if (guard) {
            emit guard->done();
        }
    });
    if (!outcome->done) {
        co_await qCoro(&relay, &AwaitWithinDetail::Relay::done, limit);
    }
    // Checked again rather than trusting the timeout: the answer may have been queued just before it.
    if (!outcome->done) {
        throw TimeLimitExceeded(
            QStringLiteral("%1 did not answer within %2 ms").arg(what).arg(limit.count()).toStdString());
    }
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*outcome->value);
    }
}
