#pragma once

#include "core/platform/clock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ov {

// Every state change of the kit's controls takes this long.
inline constexpr std::chrono::milliseconds kKitAnimationDuration{160};

// A number that moves linearly to its target over a fixed time. It is
// sampled from a clock while painting, so nothing runs between frames, and
// it can jump to its end so that tests and first layouts skip the tween.
class AnimatedValue {
public:
    explicit AnimatedValue(double value = 0, std::chrono::milliseconds duration = kKitAnimationDuration);

    // Moves from wherever it is at `now` towards `target`; nothing when the
    // target is already that.
    void setTarget(double target, Instant now);
    void jumpToEnd();

    double target() const { return m_to; }
    double valueAt(Instant now) const;
    bool isRunningAt(Instant now) const;

private:
    double m_from;
    double m_to;
    Instant m_start;
    std::chrono::milliseconds m_duration;
    bool m_running = false;
};

// Asks for the next frame about 60 times a second while an animation runs,
// on the given clock.
class FrameRequester {
public:
    FrameRequester(Clock& clock, std::function<void()> requestPaint);

    // Call from painting: keeps frames coming while `running`.
    void keepGoing(bool running);

private:
    Clock& m_clock;
    std::function<void()> m_requestPaint;
    std::unique_ptr<ScheduledCall> m_next;
};

} // namespace ov
