/*
 * Moves a number between two endpoints as a function of the clock: the value is worked out at each
 * read, and the ticker just asks for repaints and notices the end. animate() sets the endpoints,
 * start time and ticker, and tick() closes the movement, after which value() gives the target.
 */
#include "core/presentation/clock_animation.h"

#include <algorithm>

namespace ov {

ClockAnimation::ClockAnimation(Clock& clock, QWidget* widget, std::chrono::milliseconds duration,
                               QEasingCurve::Type curve, double initial)
    : m_clock(clock), m_widget(widget), m_duration(duration), m_curve(curve), m_from(initial), m_to(initial),
      m_start(clock.now())
{
}

void ClockAnimation::animateTo(double target)
{
    if (target == m_to)
        return;
    // value() is read before animate() overwrites the endpoints, so a turn halfway from 0 to 10 on
    // a linear curve starts at 5 and takes the full duration again.
    animate(value(), target);
}

void ClockAnimation::animate(double from, double to)
{
    m_from = from;
    m_to = to;
    m_start = m_clock.now();
    m_running = m_duration.count() > 0;
    if (!m_running) {
        m_ticker.reset();
    } else if (!m_ticker) {
        m_ticker = m_clock.callEvery(kFrame, [this] { tick(); });
    }
    if (m_widget)
        m_widget->update();
    if (!m_running && m_finished)
        m_finished();
}

void ClockAnimation::jumpTo(double value)
{
    m_from = value;
    m_to = value;
    m_running = false;
    m_ticker.reset();
    if (m_widget)
        m_widget->update();
}

double ClockAnimation::elapsedMilliseconds() const
{
    const double elapsed = double(m_clock.now().microsecondsSinceEpoch() - m_start.microsecondsSinceEpoch()) / 1000.0;
    return std::clamp(elapsed, 0.0, double(m_duration.count()));
}

double ClockAnimation::progress() const
{
    if (!m_running || m_duration.count() <= 0)
        return 1;
    return elapsedMilliseconds() / double(m_duration.count());
}

double ClockAnimation::value() const
{
    const double t = progress();
    if (t >= 1)
        return m_to;
    return m_from + (m_to - m_from) * m_curve.valueForProgress(t);
}

bool ClockAnimation::isRunning() const
{
    return m_running && progress() < 1;
}

void ClockAnimation::tick()
{
    if (m_widget)
        m_widget->update();
    if (progress() < 1)
        return;
    // The end state is settled before the callback runs, so a callback that calls animate() starts
    // from it and gets a ticker of its own.
    m_running = false;
    m_from = m_to;
    // Dropping the ticker from inside its own callback is safe: the clock
    // keeps the running callback alive until it returns.
    m_ticker.reset();
    if (m_finished)
        m_finished();
}

} // namespace ov
