/*
 * Stands in for web sockets at three levels: a connection driven by the test, a connector that
 * opens, refuses or hangs by script, and a wrapper that counts live connections. Input arriving
 * before a listener is held and replayed on a later turn of the event loop, so replay needs a
 * running QCoreApplication. Each connector attempt leaves a record, through which a hanging
 * attempt is later opened, refused or given up. The counter passes calls on to the inner
 * connection and lowers its shared count once per connection.
 */
#include "support/fake_web_socket.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace ov::test {

namespace {

using ConnectionResult = Result<std::shared_ptr<WebSocketConnection>>;

std::exception_ptr refusal()
{
    return std::make_exception_ptr(WebSocketError("the fake server refused the connection"));
}

} // namespace

std::unique_ptr<WebSocketSubscription> FakeWebSocketConnection::listen(WebSocketListener listener)
{
    // Identifies this listener, so that a queued replay or an old subscription can tell whether it
    // has been replaced.
    const quint64 id = ++m_listenerId;
    m_listener = std::move(listener);
    m_listened = true;
    if (!m_held.isEmpty() || m_heldEnd) {
        // Like the real connection: held input reaches the listener on a
        // later turn, never inside this call.
        m_replayPending = true;
        // The queued call holds a weak pointer, so a waiting replay neither keeps the connection
        // alive nor touches a destroyed one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = weak_from_this(), id] {
                if (const auto self = weak.lock())
                    self->replayHeld(id);
            },
            Qt::QueuedConnection);
    }
    // After a second listen() the current id is 2, so the first subscription, holding id 1, leaves
    // the new listener alone. The current one also discards held input. m_listened stays true, so
    // later frames are dropped rather than held again.
    return std::make_unique<WebSocketSubscription>([weak = weak_from_this(), id] {
        if (const auto self = weak.lock(); self && self->m_listenerId == id) {
            self->m_listener = {};
            self->m_held.clear();
            self->m_heldEnd.reset();
        }
    });
}

void FakeWebSocketConnection::replayHeld(quint64 id)
{
    m_replayPending = false;
    // Checked again for each frame, because a callback may drop its subscription or install
    // another listener.
    while (!m_held.isEmpty() && m_listenerId == id && m_listener.onFrame) {
        const WebSocketFrame frame = m_held.takeFirst();
        // Called through a copy, since the callback may clear m_listener while it is still
        // running.
        const auto onFrame = m_listener.onFrame;
        onFrame(frame);
    }
    if (m_heldEnd && m_listenerId == id) {
        // The outer optional tells whether an end is held at all; the pointer inside may be null,
        // which means a clean close.
        const std::exception_ptr error = *std::exchange(m_heldEnd, std::nullopt);
        m_listener.onFrame = nullptr;
        if (const auto onEnd = std::exchange(m_listener.onEnd, nullptr))
            onEnd(error);
    }
}

void FakeWebSocketConnection::sendText(const QString& text)
{
    // A requested close already counts as not open, so sending throws even while holdCloses keeps
    // that close unfinished.
    if (!isOpen())
        throw WebSocketError("the fake connection is not open");
    m_sent.append(text);
}

Pending<void> FakeWebSocketConnection::close()
{
    if (m_ended)
        return Pending<void>::settled(Result<void>::success());
    m_closeRequested = true;
    Promise<void> waiter;
    // Queued before finishClose() so that an immediate close settles this waiter too. With
    // holdCloses set, several closes gather here and settle together.
    m_closeWaiters.append(waiter);
    if (!holdCloses)
        finishClose();
    return waiter.pending();
}

void FakeWebSocketConnection::finishClose()
{
    // The listener is not told about a close from this side; onEnd is called from end() or from
    // the replay of a held end.
    m_ended = true;
    settleCloses();
}

void FakeWebSocketConnection::abort()
{
    m_aborted = true;
    m_ended = true;
    settleCloses();
}

void FakeWebSocketConnection::settleCloses()
{
    // The list is emptied before any waiter settles. Callers set m_ended first, so a close() made
    // by a continuation returns settled and does not join the list.
    for (const Promise<void>& waiter : std::exchange(m_closeWaiters, {}))
        waiter.settle(Result<void>::success());
}

void FakeWebSocketConnection::receive(const WebSocketFrame& frame)
{
    if (m_ended)
        return;
    // Frames also queue behind a replay that is still pending; delivered directly, they would
    // overtake the earlier ones.
    if (!m_listened || m_replayPending) {
        m_held.append(frame);
        return;
    }
    if (const auto onFrame = m_listener.onFrame)
        onFrame(frame);
}

void FakeWebSocketConnection::end(std::exception_ptr error)
{
    if (m_ended)
        return;
    m_ended = true;
    settleCloses();
    if (!m_listened || m_replayPending) {
        m_heldEnd = error;
        return;
    }
    // Both callbacks are detached before onEnd runs, so the end is reported at most once and
    // hasListener() is already false inside it.
    m_listener.onFrame = nullptr;
    if (const auto onEnd = std::exchange(m_listener.onEnd, nullptr))
        onEnd(error);
}

WebSocketConnector FakeWebSocketConnector::connector()
{
    // The returned function and its give-up action use this object, which must outlive them.
    return [this](const QUrl& uri) -> WebSocketOpening {
        const Attempt attempt = m_script.isEmpty() ? fallback : m_script.takeFirst();
        AttemptRecord record{uri, m_clock ? m_clock->now() : Instant(), std::nullopt, nullptr};
        const qsizetype index = m_attempts.size();
        // Starts out as refused, so the refuse case has nothing left to do.
        Pending<std::shared_ptr<WebSocketConnection>> result = Pending<std::shared_ptr<WebSocketConnection>>::failed(
            refusal());
        switch (attempt) {
        case Attempt::open:
            record.connection = std::make_shared<FakeWebSocketConnection>(uri);
            result = Pending<std::shared_ptr<WebSocketConnection>>::settled(
                ConnectionResult::success(record.connection));
            break;
        case Attempt::refuse:
            break;
        case Attempt::hang: {
            Promise<std::shared_ptr<WebSocketConnection>> promise;
            record.hanging = promise;
            result = promise.pending();
            break;
        }
        }
        m_attempts.append(std::move(record));
        return {result, [this, index] {
                    // Found by index because appending later attempts can move the records. Taking
                    // the promise out makes giving up a no-op once the attempt has settled, and
                    // makes openHung() and refuseHung() no-ops once it was given up.
                    AttemptRecord& given = m_attempts[index];
                    if (std::exchange(given.hanging, std::nullopt))
                        given.gaveUp = true;
                }};
    };
}

QList<std::int64_t> FakeWebSocketConnector::attemptSeconds(Instant since) const
{
    QList<std::int64_t> seconds;
    for (const AttemptRecord& record : m_attempts)
        seconds.append((record.at.microsecondsSinceEpoch() - since.microsecondsSinceEpoch()) / 1'000'000);
    return seconds;
}

std::shared_ptr<FakeWebSocketConnection> FakeWebSocketConnector::latest() const
{
    // Skips attempts without a connection, but may return one that has since ended.
    for (auto it = m_attempts.crbegin(); it != m_attempts.crend(); ++it) {
        if (it->connection)
            return it->connection;
    }
    return nullptr;
}

void FakeWebSocketConnector::openHung(int index)
{
    AttemptRecord& record = m_attempts[index];
    if (!record.hanging)
        return;
    // Recorded before settling, so code that runs on the result already finds it through
    // connection() or latest().
    record.connection = std::make_shared<FakeWebSocketConnection>(record.uri);
    std::exchange(record.hanging, std::nullopt)->settle(ConnectionResult::success(record.connection));
}

void FakeWebSocketConnector::refuseHung(int index)
{
    AttemptRecord& record = m_attempts[index];
    if (record.hanging)
        std::exchange(record.hanging, std::nullopt)->fail(refusal());
}

namespace {

// Forwards everything and takes the connection off the live count once,
// when it stops being live.
class CountedConnection final : public WebSocketConnection {
public:
    CountedConnection(std::shared_ptr<WebSocketConnection> inner, std::shared_ptr<int> live)
        : m_inner(std::move(inner)), m_live(std::move(live)), m_gone(std::make_shared<bool>(false))
    {
    }
    ~CountedConnection() override { markGone(m_gone, m_live); }

    std::unique_ptr<WebSocketSubscription> listen(WebSocketListener listener) override
    {
        // Captures the shared flag and count rather than this wrapper, so an end can be counted
        // after the wrapper is gone. The count drops before the owner's onEnd runs.
        listener.onEnd = [onEnd = std::move(listener.onEnd), gone = m_gone, live = m_live](std::exception_ptr e) {
            markGone(gone, live);
            if (onEnd)
                onEnd(std::move(e));
        };
        return m_inner->listen(std::move(listener));
    }
    void sendText(const QString& text) override { m_inner->sendText(text); }
    Pending<void> close() override
    {
        // The connection stays live until the inner close completes. The inner result is ignored
        // and success is reported either way.
        Promise<void> done;
        QObject* context = QCoreApplication::instance();
        m_inner->close().then(context, [done, gone = m_gone, live = m_live](Result<void>) {
            markGone(gone, live);
            done.settle(Result<void>::success());
        });
        return done.pending();
    }
    void abort() override
    {
        markGone(m_gone, m_live);
        m_inner->abort();
    }

private:
    static void markGone(const std::shared_ptr<bool>& gone, const std::shared_ptr<int>& live)
    {
        // The flag is shared by the close, abort, end and destructor paths, so closing and then
        // destroying a connection subtracts one, not two.
        if (!*gone) {
            *gone = true;
            --*live;
        }
    }

    std::shared_ptr<WebSocketConnection> m_inner;
    std::shared_ptr<int> m_live;
    std::shared_ptr<bool> m_gone;
};

} // namespace

WebSocketConnector LiveWebSocketCounter::connector()
{
    using Connection = std::shared_ptr<WebSocketConnection>;
    return [this](const QUrl& uri) {
        const auto count = [live = m_live, most = m_mostLive, opened = m_opened](Connection inner) -> Connection {
            ++*opened;
            *most = std::max(*most, ++*live);
            // The live count is raised before the comparison: with one live and a peak of 1, a
            // second opening makes both 2, and the peak stays 2 after one goes.
            return std::make_shared<CountedConnection>(std::move(inner), live);
        };
        WebSocketOpening opening = m_inner(uri);
        return WebSocketOpening{opening.connection.map(QCoreApplication::instance(), count), opening.giveUp};
    };
}

} // namespace ov::test
