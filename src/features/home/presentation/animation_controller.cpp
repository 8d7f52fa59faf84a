/*
 * Turns clock timers into frames and drives time-based values with them. Starting a run puts the
 * controller in the ticker's m_running list; stopping, finishing or destroying it takes it out. A
 * frame ticks each listed controller, which samples its value, tells its listeners and then
 * reports a final status, and after that the frame handler runs. The ticker holds plain pointers
 * and controllers hold a reference to the ticker, so the ticker has to outlive its controllers.
 * Callbacks may change all of this midway, which is why state is updated before they are called
 * and checked again afterwards.
 */
#include "features/home/presentation/animation_controller.h"

#include <algorithm>
#include <cmath>

namespace ov {

FrameTicker::FrameTicker(Clock& clock) : m_clock(clock) {}

FrameTicker::~FrameTicker() = default;

void FrameTicker::requestFrame()
{
    if (m_shutDown)
        return;
    // The flag keeps the ticker from resting until a frame has served the request.
    m_frameRequested = true;
    ensureTicking();
}

void FrameTicker::shutDown()
{
    m_shutDown = true;
    m_timer.reset();
    m_firstFrame.reset();
    m_endTimer.reset();
    m_running.clear();
    m_frameRequested = false;
}

void FrameTicker::animationStarted(AnimationController* controller)
{
    if (m_shutDown)
        return;
    // A run restarted while still going is already listed and must not be ticked twice. Its end
    // has moved, though, so the end frame is scheduled again either way.
    if (std::find(m_running.begin(), m_running.end(), controller) == m_running.end())
        m_running.push_back(controller);
    if (controller->needsFrames())
        ensureTicking();
    scheduleEndFrame();
}

bool FrameTicker::framesNeeded() const
{
    return m_frameRequested
           || std::any_of(m_running.begin(), m_running.end(),
                          [](const AnimationController* controller) { return controller->needsFrames(); });
}

void FrameTicker::animationStopped(AnimationController* controller)
{
    // The end timer is left as it is. If it fires for a stopped run, that tick finds nothing due,
    // and the next scheduling picks the new earliest end.
    std::erase(m_running, controller);
}

void FrameTicker::ensureTicking()
{
    // A live m_timer is what marks the ticker as awake, so a burst of requests shares one interval
    // and one immediate first frame.
    if (m_timer)
        return;
    m_timer = m_clock.callEvery(kFrameInterval, [this] { tick(); });
    m_firstFrame = m_clock.callOnce(std::chrono::milliseconds(0), [this] { tick(true); });
}

void FrameTicker::scheduleEndFrame()
{
    std::optional<std::int64_t> earliest;
    // Only the nearest end gets a timer. With runs ending at 100 and 250 ms, the frame at 100
    // schedules the one at 250.
    for (const AnimationController* controller : m_running) {
        if (const std::optional<std::int64_t> end = controller->endMicros())
            earliest = earliest ? std::min(*earliest, *end) : *end;
    }
    if (!earliest) {
        m_endTimer.reset();
        return;
    }
    // This runs after each frame, so a timer already waiting for the same end is kept rather than
    // replaced.
    if (m_endTimer && m_endTimer->isActive() && m_endFrameMicros == *earliest)
        return;
    m_endFrameMicros = *earliest;
    // An end already past gives a wait of 0. A wait of 33,333 µs becomes 34 ms.
    const std::int64_t waitMicros = std::max<std::int64_t>(0, *earliest - m_clock.now().microsecondsSinceEpoch());
    // Rounded up: a frame before the end would find it still running.
    m_endTimer = m_clock.callOnce(std::chrono::milliseconds((waitMicros + 999) / 1000), [this] { tick(); });
}

void FrameTicker::tick(bool first)
{
    // Nothing asked for since the first frame after a rest: the rest goes on.
    if (!first && !framesNeeded()) {
        m_timer.reset();
        return;
    }
    const Instant now = m_clock.now();
    // A listener may stop or start animations: walk a copy.
    const std::vector<AnimationController*> running = m_running;
    for (AnimationController* controller : running) {
        if (m_shutDown)
            return;
        // An earlier listener may have destroyed this controller. The pointer is only compared
        // with the live list before use, never followed.
        if (std::find(m_running.begin(), m_running.end(), controller) != m_running.end())
            controller->tick(now);
    }
    if (m_shutDown)
        return;
    // Cleared before the handler runs, so that a frame requested by the handler itself survives to
    // the next tick, while requests made by listeners above are served by this one.
    m_frameRequested = false;
    if (m_frameHandler)
        m_frameHandler();
    if (m_shutDown)
        return;
    // The interval after the first frame runs out before the frames rest:
    // a change right after it waits for the next frame with the others.
    if (!first && !framesNeeded())
        m_timer.reset();
    scheduleEndFrame();
}

AnimationController::AnimationController(FrameTicker& ticker, std::chrono::milliseconds duration)
    : m_ticker(ticker), m_duration(duration), m_start(ticker.now())
{
}

AnimationController::~AnimationController()
{
    // Without this the ticker would keep a dangling pointer.
    m_ticker.animationStopped(this);
}

std::optional<std::int64_t> AnimationController::endMicros() const
{
    if (!m_running || m_repeating)
        return std::nullopt;
    const double durationMs = std::max(1.0, double(m_duration.count()));
    // The time scales with the distance left: from 0.25 to 1 at 200 ms ends 150,000 µs after the
    // start.
    const double spanMicros = std::abs(m_to - m_from) * durationMs * 1000.0;
    return m_start.microsecondsSinceEpoch() + std::int64_t(std::ceil(spanMicros));
}

void AnimationController::setDuration(std::chrono::milliseconds duration)
{
    // A run in progress keeps its start time, so its value may jump: 50 ms into a run from 0 to 1,
    // going from 200 to 100 ms moves it from 0.25 to 0.5.
    m_duration = duration;
}

double AnimationController::value() const
{
    return m_running ? valueAt(m_ticker.now()) : m_value;
}

double AnimationController::valueAt(Instant now) const
{
    const double elapsedMs = double(now.microsecondsSinceEpoch() - m_start.microsecondsSinceEpoch()) / 1000.0;
    const double durationMs = std::max(1.0, double(m_duration.count()));
    // The remainder gives the place in the current round: 450 ms into a 200 ms repeat reads 0.25.
    if (m_repeating)
        return std::fmod(std::max(0.0, elapsedMs), durationMs) / durationMs;
    const double span = std::abs(m_to - m_from) * durationMs;
    // A run that starts at its target has no span; returning here avoids 0 / 0 and lets the next
    // tick finish it.
    if (span <= 0)
        return m_to;
    const double t = std::clamp(elapsedMs / span, 0.0, 1.0);
    // Exactly the end once there, so that the run is seen to be over.
    return t >= 1 ? m_to : m_from + (m_to - m_from) * t;
}

void AnimationController::run(double from, double to, bool repeating)
{
    if (m_disposed)
        return;
    // Everything the ticker reads through endMicros and needsFrames must be set before
    // animationStarted. The status goes last because its listeners may stop or dispose this
    // controller.
    m_from = std::clamp(from, 0.0, 1.0);
    m_to = to;
    m_value = m_from;
    m_start = m_ticker.now();
    m_repeating = repeating;
    m_running = true;
    m_ticker.animationStarted(this);
    setStatus(to >= from ? AnimationStatus::forward : AnimationStatus::reverse);
}

void AnimationController::forward(std::optional<double> from)
{
    run(from.value_or(value()), 1, false);
}

void AnimationController::reverse(std::optional<double> from)
{
    // Starting from the current value lets a run turn round midway: at 0.4 with a duration of 200
    // ms, the way back takes 80 ms.
    run(from.value_or(value()), 0, false);
}

void AnimationController::repeat()
{
    // The status becomes forward and stays there, since a repeating run never finishes in tick.
    run(0, 1, true);
}

void AnimationController::stop()
{
    if (!m_running)
        return;
    // Sampled while still running, because afterwards value() returns m_value. The status doesn't
    // change, so a run stopped midway still reads forward or reverse.
    m_value = valueAt(m_ticker.now());
    m_running = false;
    m_ticker.animationStopped(this);
}

void AnimationController::setValue(double value)
{
    if (m_disposed)
        return;
    stop();
    m_value = std::clamp(value, 0.0, 1.0);
    notifyListeners();
    // A value strictly between the ends leaves the status as it was.
    if (m_value <= 0)
        setStatus(AnimationStatus::dismissed);
    else if (m_value >= 1)
        setStatus(AnimationStatus::completed);
}

void AnimationController::tick(Instant now)
{
    if (!m_running)
        return;
    m_value = valueAt(now);
    // The exact comparison works because valueAt returns m_to itself at the end, not a computed
    // neighbour.
    const bool finished = !m_repeating && m_value == m_to;
    if (finished) {
        m_running = false;
        m_ticker.animationStopped(this);
    }
    notifyListeners();
    if (finished && !m_disposed)
        setStatus(m_to >= 1 ? AnimationStatus::completed : AnimationStatus::dismissed);
}

void AnimationController::setStatus(AnimationStatus status)
{
    if (status == m_status)
        return;
    // Stored before the calls, so a listener that reads status() sees the new one.
    m_status = status;
    // Copies: a listener may add listeners or dispose the controller.
    const std::vector<StatusListener> listeners = m_statusListeners;
    for (const StatusListener& listener : listeners) {
        if (m_disposed)
            return;
        listener(status);
    }
}

void AnimationController::notifyListeners()
{
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners) {
        if (m_disposed)
            return;
        listener();
    }
}

void AnimationController::addStatusListener(StatusListener listener)
{
    if (!m_disposed)
        m_statusListeners.push_back(std::move(listener));
}

void AnimationController::addListener(Listener listener)
{
    if (m_disposed)
        return;
    m_listeners.push_back(std::move(listener));
    // A repeating run that had no one to tell now has.
    if (m_running)
        m_ticker.ensureTicking();
}

void AnimationController::dispose()
{
    if (m_disposed)
        return;
    stop();
    m_disposed = true;
    m_statusListeners.clear();
    m_listeners.clear();
}

} // namespace ov
