#pragma once

#include "core/platform/clock.h"

#include <QEasingCurve>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace ov {

// A value that moves from one number to another over a fixed time and is
// read from the clock whenever it is painted, so virtual time in tests moves
// it exactly as the wall clock does on screen. While it moves it asks its
// widget for a repaint about once a frame; jumpTo() skips to the end state.
class ClockAnimation {
public:
    static constexpr std::chrono::milliseconds kFrame{16};

    ClockAnimation(Clock& clock, QWidget* widget, std::chrono::milliseconds duration,
                   QEasingCurve::Type curve = QEasingCurve::Linear, double initial = 0);

    // Moves from the value now shown to `target`; nothing when that is
    // already the target.
    void animateTo(double target);
    // Starts over from `from`.
    void animate(double from, double to);
    void jumpTo(double value);

    double value() const;
    double target() const { return m_to; }
    bool isRunning() const;
    // Milliseconds since the last start, capped at the duration.
    double elapsedMilliseconds() const;
    // Runs once each time a movement reaches its end.
    void setOnFinished(std::function<void()> finished) { m_finished = std::move(finished); }

private:
    double progress() const;
    void tick();

    Clock& m_clock;
    QPointer<QWidget> m_widget;
    std::chrono::milliseconds m_duration;
    QEasingCurve m_curve;
    double m_from;
    double m_to;
    Instant m_start;
    bool m_running = false;
    std::unique_ptr<ScheduledCall> m_ticker;
    std::function<void()> m_finished;
};

} // namespace ov
