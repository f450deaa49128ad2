#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

// What a task started by startTask() produced, filled in when it ends. Tests wait for it with
// QTRY_VERIFY(outcome->done) and then look at value or error.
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

namespace TaskOutcomeDetail {

template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome) {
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
}

} // namespace TaskOutcomeDetail

// Lets the task run on the event loop without blocking the test and records how it ends.
template <typename T> std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<TaskOutcome<T>>();
    TaskOutcomeDetail::collect(std::move(task), outcome);
    return outcome;
}
