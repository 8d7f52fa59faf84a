#pragma once

// Waiting in tests without sleeping.
//
// QTest::qWaitFor sleeps 10 ms whenever its condition is not yet true, and
// the QTRY_ macros wait in steps of 50 ms: a test that talks to the TLS test
// servers, where every answer is one more turn of the event loop, spends
// most of its time in those sleeps. waitFor instead blocks in the event
// dispatcher until the next event comes and checks its condition after each
// one, so it returns as soon as the event that makes it true was handled.
//
// Every test unit includes this file after <QTest> (it is part of the
// tests' precompiled header), and it points the QTRY_ macros at waitFor.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace ov::test {

// Runs the event loop until `condition` holds or `limitMs` of real time have
// passed, and returns whether it holds. The limit only ends a test that
// would otherwise hang; a passing test never waits for it.
template <typename Condition>
[[nodiscard]] bool waitFor(Condition condition, int limitMs = 10'000)
{
    if (condition())
        return true;
    QDeadlineTimer deadline(limitMs, Qt::PreciseTimer);
    // Wakes the dispatcher at the limit. The short one also covers a
    // condition that another thread makes true without posting an event
    // here; every other wait ends with the event that changed things.
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    limit.start(limitMs);
    QTimer nudge;
    nudge.start(25);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    } while (!deadline.hasExpired());
    return condition();
}

// waitFor for the QTRY_ macros: the milliseconds it waited.
template <typename Condition>
int waitedFor(Condition condition, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    (void)waitFor(condition, limitMs);
    return int(waited.elapsed());
}

} // namespace ov::test

// Qt's loop behind every QTRY_ macro, event-driven: same arguments, same
// `qt_test_i` (the time waited) for the macros' time-out message. A failed
// check inside the condition ends the wait, as in Qt's loop.
#undef QTRY_LOOP_IMPL
#define QTRY_LOOP_IMPL(expr, timeoutValue, step)                                                             \
    (void)(step);                                                                                            \
    const int qt_test_i = ::ov::test::waitedFor(                                                             \
        [&]() -> bool { return (QTest::runningTest() && QTest::currentTestFailed()) || bool(expr); },       \
        (timeoutValue));                                                                                     \
    (void)qt_test_i;
