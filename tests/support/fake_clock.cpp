#include "support/fake_clock.h"

#include "core/math/saturating_math.h"
#include "core/platform/process_memory.h"

#include <algorithm>
#include <limits>

namespace ov::test {

struct FakeClock::Entry {
    std::int64_t dueMicros = 0;
    std::uint64_t sequence = 0;
    std::int64_t intervalMicros = 0; // 0 for a one-shot call
    std::function<void()> callback;
    bool active = true;
};

namespace {

class FakeCall final : public ScheduledCall {
public:
    explicit FakeCall(std::weak_ptr<void> entry, bool* activeFlag) : m_entry(std::move(entry)), m_active(activeFlag) {}
    ~FakeCall() override { cancel(); }

    void cancel() override
    {
        if (!m_entry.expired())
            *m_active = false;
    }
    bool isActive() const override { return !m_entry.expired() && *m_active; }

private:
    std::weak_ptr<void> m_entry;
    bool* m_active;
};

// A test process that shows the client's screens runs them as the client's
// own process does (see appMain): pictures in memory kept for reuse, and
// Qt's fills on one helper thread. With the fills spread over the global
// pool, waking its threads for every tall fill cost these processes a third
// of their CPU, most of it in the system, with nothing gained when the
// tests run side by side. Every test that drives a screen runs on virtual
// time, so its clock is where this is done.
void prepareLikeTheClient()
{
    static const bool prepared = [] {
        preparePixelMemory();
        limitPaintHelperThreads();
        return true;
    }();
    (void)prepared;
}

} // namespace

FakeClock::FakeClock(Instant start) : m_now(start)
{
    prepareLikeTheClient();
}

std::unique_ptr<ScheduledCall> FakeClock::schedule(std::chrono::milliseconds delay, std::chrono::milliseconds interval,
                                                   std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>();
    // A delay near the end of the range stays due at the end of time.
    const std::int64_t delayMs = std::clamp<std::int64_t>(delay.count(), 0, std::numeric_limits<std::int64_t>::max() / 1000);
    entry->dueMicros = saturatingAdd(m_now.microsecondsSinceEpoch(), delayMs * 1000);
    entry->sequence = m_nextSequence++;
    entry->intervalMicros = interval.count() * 1000;
    entry->callback = std::move(callback);
    m_entries.push_back(entry);
    return std::make_unique<FakeCall>(entry, &entry->active);
}

std::unique_ptr<ScheduledCall> FakeClock::callOnce(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return schedule(delay, std::chrono::milliseconds(0), std::move(callback));
}

std::unique_ptr<ScheduledCall> FakeClock::callEvery(std::chrono::milliseconds interval, std::function<void()> callback)
{
    // A zero interval would fire forever within one advance().
    return schedule(interval, std::max(interval, std::chrono::milliseconds(1)), std::move(callback));
}

void FakeClock::advance(std::chrono::milliseconds by)
{
    const std::int64_t target = m_now.microsecondsSinceEpoch() + by.count() * 1000;
    for (;;) {
        std::erase_if(m_entries, [](const auto& entry) { return !entry->active; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
            return std::tie(a->dueMicros, a->sequence) < std::tie(b->dueMicros, b->sequence);
        });
        if (next == m_entries.end() || (*next)->dueMicros > target)
            break;
        const std::shared_ptr<Entry> entry = *next; // keeps the callback alive while it runs
        m_now = Instant::fromMicroseconds(entry->dueMicros);
        if (entry->intervalMicros > 0) {
            entry->dueMicros += entry->intervalMicros;
            entry->sequence = m_nextSequence++;
        } else {
            entry->active = false;
        }
        entry->callback();
    }
    m_now = Instant::fromMicroseconds(target);
}

int FakeClock::pendingCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->active; }));
}

} // namespace ov::test
