#pragma once

#include <QCoro/QCoroTask>

#include <optional>

// QCoro::waitFor for results that have no default constructor (LoginResult): runs the event loop
// until the task ends and returns its value or rethrows its error.
template <typename T> T waitForValue(QCoro::Task<T> task) {
    auto wrapped = [](QCoro::Task<T> inner) -> QCoro::Task<std::optional<T>> {
        co_return std::optional<T>(co_await std::move(inner));
    };
    return *QCoro::waitFor(wrapped(std::move(task)));
}
