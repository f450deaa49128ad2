#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// What a task produced, filled in when it ends: its value (nothing for a void task) or the exception
// it ended with. Shared by whoever started the task and whoever waits for it, so that a result that
// arrives after the waiter has given up lands here and is dropped with it.
template <typename T> struct TaskOutcome {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    // The what() of the exception the task ended with, or empty when it ended normally.
    QString errorText() const {
        if (!error) {
            return {};
        }
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        } catch (...) {
            return QStringLiteral("(not a std::exception)");
        }
    }

    template <typename E> bool failedWith() const {
        if (!error) {
            return false;
        }
        try {
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

// Owns `task` for as long as it runs, independently of whoever waits for it, records how it ends in
// `outcome` and then calls `whenDone` (which must not throw).
template <typename T>
QCoro::Task<void> collectOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome,
                                 std::function<void()> whenDone = {}) {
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
    outcome->done = true;
    if (whenDone) {
        whenDone();
    }
}

// Lets the task run on the event loop without waiting for it and records how it ends; tests wait for
// it with QTRY_VERIFY(outcome->done) and then look at value or error.
template <typename T> std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    collectOutcome(std::move(task), outcome);
    return outcome;
}
