/*
 * Runs queued steps one after another on the UI loop. append() queues a step and asks for a later
 * turn, drain() starts steps from the front, and finishStep() settles the waiters and moves on.
 * The state is shared so that callbacks can hold it weakly and do nothing once the chain is gone.
 */
#include "core/audio/serial_steps.h"

#include <QCoreApplication>

#include <deque>
#include <vector>

namespace ov {

struct SerialSteps::State : std::enable_shared_from_this<State> {
    struct Entry {
        Step step;
        std::vector<Promise<void>> waiters;
    };

    std::deque<Entry> queue;
    std::vector<Promise<void>> runningWaiters; // of the step now waiting for its `done`
    bool running = false;
    bool draining = false;
    bool scheduled = false;

    void schedule()
    {
        // A running step continues the queue through finishStep(), and one posted turn serves all
        // steps added before it: three appends in a row post one call.
        if (running || scheduled)
            return;
        scheduled = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = weak_from_this()] {
                if (const auto state = weak.lock()) {
                    state->scheduled = false;
                    state->drain();
                }
            },
            Qt::QueuedConnection);
    }

    void drain()
    {
        if (draining)
            return;
        draining = true;
        // Keeps this state alive while a step or a waiter destroys the chain.
        const auto self = shared_from_this();
        // A step that calls `done` before it returns clears `running`, so the loop takes the next
        // one without recursion. A step that keeps `done` for later ends the loop.
        while (!running && !queue.empty()) {
            Entry entry = std::move(queue.front());
            queue.pop_front();
            running = true;
            runningWaiters = std::move(entry.waiters);
            // Copies of `done` share the `called` flag, so a second call cannot finish the step
            // that follows.
            entry.step([weak = weak_from_this(), called = std::make_shared<bool>(false)] {
                const auto state = weak.lock();
                if (!state || std::exchange(*called, true))
                    return;
                state->finishStep();
            });
        }
        draining = false;
    }

    void finishStep()
    {
        running = false;
        // Taken out before settling, so that code run by a waiter cannot change the list being
        // walked.
        const std::vector<Promise<void>> waiters = std::exchange(runningWaiters, {});
        for (const Promise<void>& waiter : waiters)
            waiter.settle(Result<void>::success());
        // A step that finished later, outside drain(), moves the chain on.
        if (!draining)
            drain();
    }
};

SerialSteps::SerialSteps() : m_state(std::make_shared<State>()) {}

SerialSteps::~SerialSteps()
{
    // Steps and waiters refer to the chain's owner, which is going away.
    m_state->queue.clear();
    // With the queue emptied too, a drain() still on the stack finds nothing more to start.
    m_state->runningWaiters.clear();
}

Pending<void> SerialSteps::append(Step step)
{
    const Promise<void> finished;
    m_state->queue.push_back(State::Entry{std::move(step), {finished}});
    m_state->schedule();
    return finished.pending();
}

Pending<void> SerialSteps::afterTail()
{
    const Promise<void> finished;
    if (!m_state->queue.empty())
        m_state->queue.back().waiters.push_back(finished);
    else if (m_state->running)
        m_state->runningWaiters.push_back(finished);
    else
        finished.settle(Result<void>::success());
    return finished.pending();
}

} // namespace ov
