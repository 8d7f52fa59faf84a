/*
 * Fakes the window channel, window manager and wake lock by recording calls and answering with
 * pendings. Channel and window calls are settled on return, while wake lock switches can stay open
 * until finishNext() ends them. A frame set in frameOnShow is announced from a timer, so that part
 * needs a running event loop.
 */
#include "support/fake_window.h"

#include <QTimer>

#include <stdexcept>
#include <utility>

namespace ov::test {

namespace {

Pending<void> done()
{
    return Pending<void>::settled(Result<void>::success());
}

} // namespace

Pending<QVariant> FakeWindowChannel::invokeMethod(const QString& method, const QVariant& arguments)
{
    calls.append({method, arguments});
    // An exception thrown by `answer` becomes a failed result here instead of escaping to the
    // caller.
    return Pending<QVariant>::settled(Result<QVariant>::capture([&] {
        return answer ? answer(method, arguments) : QVariant();
    }));
}

Pending<void> FakeWindowManager::prepareToShow(const WindowOptions& options)
{
    preparedWith = options;
    steps.append(QStringLiteral("prepare"));
    return done();
}

Pending<void> FakeWindowManager::setPosition(QPointF position)
{
    currentPosition = position;
    steps.append(QStringLiteral("move"));
    return done();
}

Pending<void> FakeWindowManager::show()
{
    steps.append(QStringLiteral("show"));
    if (frameOnShow) {
        // After what the show itself set going, as the window system's own
        // event comes back later.
        QTimer::singleShot(10, this, [this] {
            // Two shows in quick succession start two timers; the first takes the value and the
            // second stops here.
            if (!frameOnShow)
                return;
            // Stored before the signal, so slots that call frameMargins() read the new value.
            frame = std::exchange(frameOnShow, std::nullopt);
            Q_EMIT frameKnown();
        });
    }
    return done();
}

Pending<void> FakeWindowManager::focus()
{
    steps.append(QStringLiteral("focus"));
    return done();
}

Pending<void> FakeWakeLock::toggle(bool enable)
{
    switches.append(enable);
    Promise<void> promise;
    if (finishAtOnce)
        promise.settle(Result<void>::success());
    else
        m_open.append(promise);
    return promise.pending();
}

void FakeWakeLock::finishNext(bool fail)
{
    if (m_open.isEmpty())
        return;
    // Removed before it settles, so a switch started by a continuation queues behind those still
    // open.
    const Promise<void> promise = m_open.takeFirst();
    if (fail)
        promise.fail(std::make_exception_ptr(std::runtime_error("wake lock unavailable")));
    else
        promise.settle(Result<void>::success());
}

} // namespace ov::test
