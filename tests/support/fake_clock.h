#pragma once

#include "core/platform/clock.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace ov::test {

// Virtual time: nothing fires until advance() moves the clock past it. Due
// callbacks run in time order, with now() set to each one's due time.
class FakeClock final : public Clock {
public:
    explicit FakeClock(Instant start = Instant::fromMilliseconds(1'767'225'600'000)); // 2026-01-01

    Instant now() const override { return m_now; }
    std::unique_ptr<ScheduledCall> callOnce(std::chrono::milliseconds delay,
                                            std::function<void()> callback) override;
    std::unique_ptr<ScheduledCall> callEvery(std::chrono::milliseconds interval,
                                             std::function<void()> callback) override;

    void advance(std::chrono::milliseconds by);
    int pendingCount() const;

private:
    struct Entry;
    std::unique_ptr<ScheduledCall> schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                            std::function<void()> callback);

    Instant m_now;
    std::uint64_t m_nextSequence = 0;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

} // namespace ov::test
