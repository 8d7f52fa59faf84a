#pragma once

#include "core/async/pending.h"
#include "support/event_wait.h"

#include <QObject>

#include <optional>
#include <stdexcept>

namespace ov::test {

// Runs the event loop until `pending` delivers, and returns what it
// delivered. Nothing sleeps: the loop returns as soon as the result is in.
// A result that never comes turns into a failure after `limitMs` of real time.
template <typename T>
Result<T> awaitResult(const Pending<T>& pending, int limitMs = 10'000)
{
    QObject context;
    std::optional<Result<T>> result;
    pending.then(&context, [&result](Result<T> delivered) { result = std::move(delivered); });
    if (!ov::test::waitFor([&result] { return result.has_value(); }, limitMs))
        return Result<T>::failure(std::make_exception_ptr(std::runtime_error("no result arrived")));
    return std::move(*result);
}

// Whether `result` failed with an exception of type E.
template <typename E, typename T>
bool failedWith(const Result<T>& result)
{
    try {
        result.get();
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
    return false;
}

} // namespace ov::test
