/*
 * Turns lifecycle changes into wake lock switches that run one at a time. update() and dispose()
 * hand the wanted state to queue(), which appends a step and calls runNext(); stepDone() ends that
 * step, settles the callers it completes and starts the next. m_queuedCount and m_doneCount link
 * callers to steps: a caller waits until the done count reaches the queued count it saw.
 */
#include "core/config/mobile_screen_awake_controller.h"

#include "core/platform/wake_lock.h"

#include <algorithm>

namespace ov {

MobileScreenAwakeController::MobileScreenAwakeController(WakeLock& wakeLock, bool enabled, ErrorReporter reportError,
                                                         QObject* parent)
    : QObject(parent), m_wakeLock(wakeLock), m_enabled(enabled), m_reportError(std::move(reportError))
{
}

Pending<void> MobileScreenAwakeController::update(std::optional<AppLifecycleState> lifecycle)
{
    if (m_disposed)
        return pendingChain();
    const bool wanted = m_enabled
                        && (!lifecycle || *lifecycle == AppLifecycleState::resumed
                            || *lifecycle == AppLifecycleState::inactive);
    return queue(wanted);
}

Pending<void> MobileScreenAwakeController::dispose()
{
    if (m_disposed)
        return pendingChain();
    // Set before the release is queued, so a later update() cannot switch the lock on again.
    m_disposed = true;
    return queue(false);
}

Pending<void> MobileScreenAwakeController::queue(bool on)
{
    // m_lastRequested starts empty, so even a first "off" is queued.
    if (!m_enabled || m_lastRequested == on)
        return pendingChain();
    m_lastRequested = on;
    m_steps.push_back(on);
    ++m_queuedCount;
    runNext();
    return pendingChain();
}

Pending<void> MobileScreenAwakeController::pendingChain()
{
    // With 3 queued and 1 done, the waiter is stored under 3 and the third stepDone() settles it.
    if (m_doneCount >= m_queuedCount)
        return Pending<void>::settled(Result<void>::success());
    Promise<void> promise;
    m_waiters.emplace_back(m_queuedCount, promise);
    return promise.pending();
}

void MobileScreenAwakeController::runNext()
{
    if (m_running || m_steps.empty())
        return;
    m_running = true;
    const bool on = m_steps.front();
    m_steps.pop_front();
    // A throw becomes a failed result, so stepDone() still runs and clears m_running; otherwise
    // the queue would stall.
    const auto start = [&]() -> Pending<void> {
        try {
            return m_wakeLock.toggle(on);
        } catch (...) {
            return Pending<void>::failed(std::current_exception());
        }
    };
    start().then(this, [this](Result<void> result) { stepDone(result); });
}

void MobileScreenAwakeController::stepDone(const Result<void>& result)
{
    if (!result.hasValue() && m_reportError)
        m_reportError(result.error(), kErrorContext);
    m_running = false;
    ++m_doneCount;
    const std::uint64_t done = m_doneCount;
    std::vector<Promise<void>> ready;
    // Finished waiters leave the list before any is settled, so code that reacts by calling
    // update() cannot alter the list mid-walk.
    std::erase_if(m_waiters, [&](const auto& waiter) {
        if (waiter.first > done)
            return false;
        ready.push_back(waiter.second);
        return true;
    });
    // Waiters get success even after a failed switch; the error goes to m_reportError alone.
    for (const Promise<void>& promise : ready)
        promise.settle(Result<void>::success());
    runNext();
}

} // namespace ov
