#pragma once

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

template <typename T> struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;
    bool finished = false;
    QPointer<Relay> relay;
};

// Owns the inner task for as long as it runs, independently of whoever waits for it, so that a
// result arriving after the time limit lands in the shared outcome and is dropped there.
template <typename T> QCoro::Task<> runDetached(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->finished = true;
    if (outcome->relay) {
        emit outcome->relay->done();
    }
}

} // namespace AwaitWithinDetail

// Waits for `task` at most `limit`: its result or its exception when it finishes in time, otherwise
// TimeLimitExceeded. The task is not cancelled (QCoro has no cancellation); it runs on and whatever
// it produces later is discarded.
template <typename T>
QCoro::Task<T> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit, QString what) {
    auto outcome = std::make_shared<AwaitWithinDetail::Outcome<T>>();
    AwaitWithinDetail::Relay relay;
    outcome->relay = &relay;
    // Tasks start eagerly: the inner one may already have finished when this call returns.
    AwaitWithinDetail::runDetached(std::move(task), outcome);
    if (!outcome->finished) {
        co_await qCoro(&relay, &AwaitWithinDetail::Relay::done, limit);
    }
    // Checked again rather than trusting the timeout: the answer may have been queued just before it.
    if (!outcome->finished) {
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
