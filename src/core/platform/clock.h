#pragma once

#include "core/time/instant.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ov {

// A pending timer callback. Destroying the handle cancels it, so an owner that
// keeps its handles as members can never be called back after it is gone.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Time and timers, behind an interface so that code with timing rules
// (back-off, time-outs, toasts) can be driven by virtual time in tests.
class Clock {
public:
    virtual ~Clock() = default;

    virtual Instant now() const = 0;
    // Runs `callback` once after `delay` on the UI loop.
    virtual std::unique_ptr<ScheduledCall> callOnce(std::chrono::milliseconds delay,
                                                    std::function<void()> callback) = 0;
    // Runs `callback` every `interval` until cancelled.
    virtual std::unique_ptr<ScheduledCall> callEvery(std::chrono::milliseconds interval,
                                                     std::function<void()> callback) = 0;

    // The wall clock with QTimer-based timers; lives for the whole process.
    static Clock& system();
};

} // namespace ov
