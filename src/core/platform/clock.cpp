#include "core/platform/clock.h"

#include <QTimer>

namespace ov {

namespace {

class TimerCall final : public ScheduledCall {
public:
    TimerCall(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(!repeating);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(callback));
        m_timer->start(interval);
    }

    ~TimerCall() override
    {
        // The callback may be the one destroying this handle, while the timer
        // is still inside its timeout emission: detach and delete it later.
        m_timer->stop();
        m_timer->disconnect();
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
