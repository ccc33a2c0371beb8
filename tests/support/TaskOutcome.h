#pragma once
// Runs a task to its end on the scheduler and keeps what it ended with, so a test can
// step frames and then look at the value or the error.

#include "engine/core/Task.h"

#include <exception>
#include <optional>
#include <string>

namespace vistrel::testing {

// What a task ended with: its value, or what it threw.
template <typename T> struct Outcome {
    bool ended = false;
    std::optional<T> value;
    std::exception_ptr error;

    std::string ErrorText() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            return thrown.what();
        }
        return {};
    }
};
struct Nothing { };

template <typename T> Task<void> Capture(Task<T> task, Outcome<T>& outcome)
{
    try {
        outcome.value.emplace(co_await std::move(task));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.ended = true;
}

inline Task<void> Capture(Task<void> task, Outcome<Nothing>& outcome)
{
    try {
        co_await std::move(task);
        outcome.value.emplace();
    } catch (...) {
        outcome.error = std::current_exception();
    }
    outcome.ended = true;
}

} // namespace vistrel::testing
