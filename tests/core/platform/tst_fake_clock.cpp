#include "support/fake_clock.h"

#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The virtual clock is what every timing test stands on, so its ordering and
// cancellation rules are checked here once.
class TestFakeClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firesInTimeOrderAtTheirDueTimes();
    void cancelledAndDestroyedCallsNeverFire();
    void callbackMayScheduleAndCancel();
    void theLongestDelayStaysDue();
};

void TestFakeClock::firesInTimeOrderAtTheirDueTimes()
{
    test::FakeClock clock;
    const Instant start = clock.now();
    QList<std::pair<QString, std::int64_t>> fired;
    auto record = [&](const char* name) {
        return [&, name] {
            fired.append({QString::fromLatin1(name), clock.now().millisecondsSinceEpoch() - start.millisecondsSinceEpoch()});
        };
    };
    auto late = clock.callOnce(300ms, record("late"));
    auto early = clock.callOnce(100ms, record("early"));
    auto every = clock.callEvery(150ms, record("every"));

    clock.advance(99ms);
    QVERIFY(fired.isEmpty());
    clock.advance(251ms);
    // At the same due time, what was scheduled first runs first: "late" was
    // scheduled before "every" re-armed itself at 150 ms.
    const QList<std::pair<QString, std::int64_t>> expected{{u"early"_s, 100}, {u"every"_s, 150}, {u"late"_s, 300},
                                                           {u"every"_s, 300}};
    QCOMPARE(fired, expected);
    QCOMPARE(clock.now().millisecondsSinceEpoch() - start.millisecondsSinceEpoch(), 350);
    QVERIFY(!late->isActive());
    QVERIFY(every->isActive());
}

void TestFakeClock::cancelledAndDestroyedCallsNeverFire()
{
    test::FakeClock clock;
    int calls = 0;
    auto cancelled = clock.callOnce(10ms, [&] { ++calls; });
    cancelled->cancel();
    clock.callOnce(10ms, [&] { ++calls; }); // handle dropped at once
    QCOMPARE(clock.pendingCount(), 0);
    clock.advance(1s);
    QCOMPARE(calls, 0);
}

void TestFakeClock::callbackMayScheduleAndCancel()
{
    test::FakeClock clock;
    std::unique_ptr<ScheduledCall> retry;
    std::unique_ptr<ScheduledCall> self;
    int retries = 0;
    self = clock.callOnce(10ms, [&] {
        self.reset(); // destroying its own handle from inside the callback
        retry = clock.callOnce(20ms, [&] { ++retries; });
    });
    clock.advance(25ms);
    QCOMPARE(retries, 0);
    clock.advance(5ms);
    QCOMPARE(retries, 1);
}

void TestFakeClock::theLongestDelayStaysDue()
{
    test::FakeClock clock;
    int calls = 0;
    // Counted in microseconds, this delay would overflow and fall due at once.
    const auto call = clock.callOnce(std::chrono::milliseconds::max(), [&] { ++calls; });
    clock.advance(std::chrono::hours(24 * 365 * 100));
    QCOMPARE(calls, 0);
    QVERIFY(call->isActive());
}

QTEST_APPLESS_MAIN(TestFakeClock)
#include "tst_fake_clock.moc"
