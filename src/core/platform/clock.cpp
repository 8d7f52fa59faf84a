#include "core/platform/clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace ov {

namespace {

// QTimer counts in int milliseconds: a longer delay would wrap around and
// fire at once or never start. Such a delay is held at the longest one the
// timer can wait (about 24.8 days); a negative one fires as soon as it can.
std::chrono::milliseconds timerInterval(std::chrono::milliseconds delay)
{
    return std::chrono::milliseconds(std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, INT_MAX));
}

class TimerCall final : public ScheduledCall {
public:
    TimerCall(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(timerInterval(interval));
    }

    ~TimerCall() override
    {
        m_timer->stop();
        m_timer->disconnect();
        // While the application object is being torn down, queued work that
        // still holds a handle is destroyed under the event queue's lock:
        // posting a deferred delete then would never return. The process is
        // ending; the timer is left to it.
        if (!QCoreApplication::instance() || QCoreApplication::closingDown())
            return;
        // The callback may be the one destroying this handle, while the timer
        // is still inside its timeout emission: delete it later.
        m_timer->deleteLater();
    }

    void cancel() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;
};

class SystemClock final : public Clock {
public:
    Instant now() const override { return Instant::now(); }

    std::unique_ptr<ScheduledCall> callOnce(std::chrono::milliseconds delay,
                                            std::function<void()> callback) override
    {
        return std::make_unique<TimerCall>(delay, false, std::move(callback));
    }

    std::unique_ptr<ScheduledCall> callEvery(std::chrono::milliseconds interval,
                                             std::function<void()> callback) override
    {
        return std::make_unique<TimerCall>(interval, true, std::move(callback));
    }
};

} // namespace

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace ov
