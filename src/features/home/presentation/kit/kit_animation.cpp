/*
 * Computes linear tweens from the time passed in, and schedules repaints one at a time, so a
 * running tween needs keepGoing called again after each frame.
 */
#include "features/home/presentation/kit/kit_animation.h"

#include <algorithm>

namespace ov {

namespace {

constexpr std::chrono::milliseconds kFrameInterval{16};

} // namespace

AnimatedValue::AnimatedValue(double value, std::chrono::milliseconds duration)
    : m_from(value), m_to(value), m_duration(duration)
{
}

void AnimatedValue::setTarget(double target, Instant now)
{
    if (target == m_to)
        return;
    // Sampled before m_to and m_start change, since valueAt reads both: turned back 40 ms into a
    // 160 ms move from 0 to 1, it starts from 0.25.
    m_from = valueAt(now);
    m_to = target;
    m_start = now;
    m_running = true;
}

void AnimatedValue::jumpToEnd()
{
    m_from = m_to;
    m_running = false;
}

double AnimatedValue::valueAt(Instant now) const
{
    // A zero duration never counts as running, so it never reaches the division below.
    if (!isRunningAt(now))
        return m_to;
    const double elapsed = double(now.microsecondsSinceEpoch() - m_start.microsecondsSinceEpoch()) / 1000.0;
    const double t = std::clamp(elapsed / double(m_duration.count()), 0.0, 1.0);
    return m_from + (m_to - m_from) * t;
}

bool AnimatedValue::isRunningAt(Instant now) const
{
    return m_running && now < m_start.plusMilliseconds(m_duration.count());
}

FrameRequester::FrameRequester(Clock& clock, std::function<void()> requestPaint)
    : m_clock(clock), m_requestPaint(std::move(requestPaint))
{
}

void FrameRequester::keepGoing(bool running)
{
    if (!running) {
        m_next.reset();
        return;
    }
    // A pending frame is kept, so extra paints within the interval don't postpone it.
    if (m_next && m_next->isActive())
        return;
    m_next = m_clock.callOnce(kFrameInterval, [this] { m_requestPaint(); });
}

} // namespace ov
