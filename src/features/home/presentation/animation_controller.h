#pragma once

#include "core/platform/clock.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ov {

class AnimationController;

// The home screen's frames: about 60 a second on the clock, only while an
// animation that someone follows runs or a frame was asked for (a repeating
// animation nobody listens to is read from the clock when drawn). Each frame first moves the running
// animations on, then runs the frame handler (the coalesced rebuild and the
// work deferred to after the frame). The first frame after a rest comes on
// the loop's next turn, so that a change the server sends to a still
// screen shows at once rather than an interval later; the frames that
// follow it keep the interval, which coalesces a burst of changes. An animation that ends between two
// frames gets one more frame at its end, so that what follows it (the next
// step of a timeline) starts on time rather than up to a frame late, and
// timelines chained on the clock keep their exact length.
class FrameTicker {
public:
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    explicit FrameTicker(Clock& clock);
    ~FrameTicker();

    Clock& clock() const { return m_clock; }
    Instant now() const { return m_clock.now(); }

    void setFrameHandler(std::function<void()> handler) { m_frameHandler = std::move(handler); }
    // One more frame, even when nothing animates.
    void requestFrame();
    bool isTicking() const { return m_timer != nullptr; }

    // Stops every frame for good (the page is going away).
    void shutDown();

private:
    friend class AnimationController;
    void animationStarted(AnimationController* controller);
    void animationStopped(AnimationController* controller);
    bool framesNeeded() const;
    void ensureTicking();
    void scheduleEndFrame();
    void tick(bool first = false);

    Clock& m_clock;
    std::function<void()> m_frameHandler;
    std::vector<AnimationController*> m_running;
    std::unique_ptr<ScheduledCall> m_timer;
    std::unique_ptr<ScheduledCall> m_firstFrame;
    // The extra frame at the end of the animation that ends first.
    std::unique_ptr<ScheduledCall> m_endTimer;
    std::int64_t m_endFrameMicros = 0;
    bool m_frameRequested = false;
    bool m_shutDown = false;
};

enum class AnimationStatus { dismissed, forward, reverse, completed };

// A value from 0 to 1 driven by time: sampled from the clock whenever it is
// read, so it is right between frames too; listeners hear of it once a
// frame while it runs. Forward and reverse run at the rate of the whole
// duration over the whole range; repeat runs 0 to 1 over and over.
class AnimationController {
public:
    using StatusListener = std::function<void(AnimationStatus)>;
    using Listener = std::function<void()>;

    AnimationController(FrameTicker& ticker, std::chrono::milliseconds duration);
    ~AnimationController();
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;

    std::chrono::milliseconds duration() const { return m_duration; }
    void setDuration(std::chrono::milliseconds duration);

    double value() const;
    AnimationStatus status() const { return m_status; }
    bool isAnimating() const { return m_running; }

    void forward(std::optional<double> from = std::nullopt);
    void reverse(std::optional<double> from = std::nullopt);
    void repeat();
    // Holds the value where it is now.
    void stop();
    // Stops and jumps to `value`.
    void setValue(double value);

    void addStatusListener(StatusListener listener);
    void addListener(Listener listener);

    // Stops for good and forgets its listeners; later calls do nothing.
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    friend class FrameTicker;
    void run(double from, double to, bool repeating);
    void tick(Instant now);
    // When a run that ends by itself reaches its end; none otherwise.
    std::optional<std::int64_t> endMicros() const;
    // Whether its frames matter: a repeating run that no one listens to
    // never ends and tells no one of its value.
    bool needsFrames() const { return !m_repeating || !m_listeners.empty(); }
    double valueAt(Instant now) const;
    void setStatus(AnimationStatus status);
    void notifyListeners();

    FrameTicker& m_ticker;
    std::chrono::milliseconds m_duration;
    double m_value = 0;
    double m_from = 0;
    double m_to = 0;
    Instant m_start;
    bool m_running = false;
    bool m_repeating = false;
    bool m_disposed = false;
    AnimationStatus m_status = AnimationStatus::dismissed;
    std::vector<StatusListener> m_statusListeners;
    std::vector<Listener> m_listeners;
};

} // namespace ov
