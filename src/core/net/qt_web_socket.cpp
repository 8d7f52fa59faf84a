#include "core/net/web_socket.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QWebSocket>

#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// How long a connection that its owner let go of may take to finish its
// closing handshake before it is cut.
constexpr std::chrono::seconds kOrphanCloseLimit{10};

using ConnectionPromise = Promise<std::shared_ptr<WebSocketConnection>>;

// While the application object is being torn down, queued work that still
// holds a connection is destroyed under the event queue's lock: posting
// anything then (deleteLater, a timer) would never return.
bool applicationEnding()
{
    return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

// Everything one socket needs, shared by the connection handle, the Qt signal
// handlers and the listener's subscription, so that none of them depends on
// another still being there.
struct SocketState {
    explicit SocketState(Clock& clockToUse) : clock(clockToUse) {}
    ~SocketState()
    {
        if (applicationEnding())
            static_cast<void>(orphanDeadline.release()); // the process is ending; leave it
    }

    Clock& clock;
    QWebSocket* socket = nullptr; // deleted later, once nobody needs it
    std::optional<ConnectionPromise> opening;
    bool open = false;
    bool ended = false;
    bool closing = false;
    bool handleDropped = false;
    std::exception_ptr error; // an error waits here for the disconnect that follows it

    // Delivery: until a listener comes, frames and the end are held for it.
    WebSocketListener listener;
    bool listened = false;
    bool replayPending = false;
    quint64 listenerId = 0;
    QList<WebSocketFrame> held;
    bool endHeld = false;
    std::exception_ptr heldEndError;

    QList<Promise<void>> closeWaiters;
    std::unique_ptr<ScheduledCall> orphanDeadline;
};

void disposeSocket(SocketState& state)
{
    if (applicationEnding()) {
        if (QWebSocket* socket = std::exchange(state.socket, nullptr))
            socket->disconnect(); // the process is ending; leave it
        return;
    }
    if (QWebSocket* socket = std::exchange(state.socket, nullptr)) {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    state.orphanDeadline.reset();
}

void deliverFrame(const std::shared_ptr<SocketState>& state, WebSocketFrame frame)
{
    if (state->listened && !state->listener.onFrame)
        return; // the listener has gone
    if (!state->listened || state->replayPending) {
        state->held.append(std::move(frame));
        return;
    }
    // The listener may drop the connection, and with it this state's last
    // other owner, while it runs: call a copy.
    const auto onFrame = state->listener.onFrame;
    onFrame(frame);
}

void deliverEnd(const std::shared_ptr<SocketState>& state, std::exception_ptr error)
{
    if (state->listened && !state->listener.onEnd)
        return;
    if (!state->listened || state->replayPending) {
        state->endHeld = true;
        state->heldEndError = std::move(error);
        return;
    }
    auto onEnd = std::exchange(state->listener.onEnd, nullptr);
    state->listener.onFrame = nullptr;
    if (onEnd)
        onEnd(std::move(error));
}

// The connection is gone: closes complete, the listener hears of it once,
// and a socket nobody holds any more is let go.
void finishEnd(const std::shared_ptr<SocketState>& state)
{
    if (state->ended)
        return;
    state->ended = true;
    state->open = false;
    const QList<Promise<void>> waiters = std::exchange(state->closeWaiters, {});
    for (const Promise<void>& waiter : waiters)
        waiter.settle(Result<void>::success());
    if (state->handleDropped)
        disposeSocket(*state);
    deliverEnd(state, std::exchange(state->error, nullptr));
}

void failOpening(const std::shared_ptr<SocketState>& state, const QString& description)
{
    if (auto opening = std::exchange(state->opening, std::nullopt)) {
        opening->fail(std::make_exception_ptr(WebSocketError(description.toStdString())));
        state->ended = true;
        state->handleDropped = true; // no handle was ever made
        disposeSocket(*state);
    }
}

void replayHeld(const std::shared_ptr<SocketState>& state, quint64 listenerId)
{
    if (state->listenerId != listenerId)
        return;
    while (!state->held.isEmpty() && state->listenerId == listenerId && state->listener.onFrame) {
        const WebSocketFrame frame = state->held.takeFirst();
        if (auto onFrame = state->listener.onFrame)
            onFrame(frame);
    }
    if (state->listenerId != listenerId)
        return;
    state->held.clear();
    state->replayPending = false;
    if (state->endHeld) {
        state->endHeld = false;
        deliverEnd(state, std::exchange(state->heldEndError, nullptr));
    }
}

class QtWebSocketConnection final : public WebSocketConnection {
public:
    explicit QtWebSocketConnection(std::shared_ptr<SocketState> state) : m_state(std::move(state)) {}

    ~QtWebSocketConnection() override
    {
        SocketState& state = *m_state;
        state.handleDropped = true;
        state.listener = {};
        ++state.listenerId;
        if (state.ended || !state.socket || applicationEnding()) {
            disposeSocket(state);
        } else if (state.closing) {
            // Let the closing handshake finish, but not forever.
            state.orphanDeadline = state.clock.callOnce(kOrphanCloseLimit, [weak = std::weak_ptr(m_state)] {
                if (const auto locked = weak.lock())
                    disposeSocket(*locked);
            });
        } else {
            disposeSocket(state);
        }
    }

    std::unique_ptr<WebSocketSubscription> listen(WebSocketListener listener) override
    {
        const quint64 id = ++m_state->listenerId;
        m_state->listener = std::move(listener);
        m_state->listened = true;
        if (!m_state->held.isEmpty() || m_state->endHeld) {
            // Held frames go out on a later turn, never inside this call.
            m_state->replayPending = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state = m_state, id] { replayHeld(state, id); },
                Qt::QueuedConnection);
        }
        return std::make_unique<WebSocketSubscription>([weak = std::weak_ptr(m_state), id] {
            if (const auto state = weak.lock(); state && state->listenerId == id) {
                state->listener = {};
                state->held.clear();
                state->endHeld = false;
                state->replayPending = false;
            }
        });
    }

    void sendText(const QString& text) override
    {
        if (!m_state->open || m_state->closing || !m_state->socket)
            throw WebSocketError("the connection is not open");
        m_state->socket->sendTextMessage(text);
    }

    Pending<void> close() override
    {
        if (m_state->ended || !m_state->socket)
            return Pending<void>::settled(Result<void>::success());
        Promise<void> waiter;
        m_state->closeWaiters.append(waiter);
        if (!m_state->closing) {
            m_state->closing = true;
            m_state->socket->close();
        }
        return waiter.pending();
    }

    void abort() override
    {
        if (m_state->ended || !m_state->socket)
            return;
        m_state->socket->abort();
        finishEnd(m_state);
    }

private:
    std::shared_ptr<SocketState> m_state;
};

void wire(const std::shared_ptr<SocketState>& state)
{
    QWebSocket* socket = state->socket;
    QObject::connect(socket, &QWebSocket::connected, socket, [state] {
        if (auto opening = std::exchange(state->opening, std::nullopt)) {
            state->open = true;
            opening->settle(Result<std::shared_ptr<WebSocketConnection>>::success(
                std::make_shared<QtWebSocketConnection>(state)));
        }
    });
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [state](const QList<QSslError>&) {
        failOpening(state, u"the server certificate is not trusted"_s);
    });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket,
                     [state](QAbstractSocket::SocketError) {
                         QWebSocket* failed = state->socket;
                         const QString description = failed ? failed->errorString() : QString();
                         if (state->opening) {
                             failOpening(state, description);
                             return;
                         }
                         state->error = std::make_exception_ptr(WebSocketError(description.toStdString()));
                         // The disconnect that normally follows delivers the
                         // end; should it not come, the error ends it alone.
                         QMetaObject::invokeMethod(
                             QCoreApplication::instance(),
                             [state] {
                                 if (!state->socket
                                     || state->socket->state() == QAbstractSocket::UnconnectedState)
                                     finishEnd(state);
                             },
                             Qt::QueuedConnection);
                     });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [state] {
        if (state->opening) {
            failOpening(state, u"the connection closed during the handshake"_s);
            return;
        }
        // Qt closes with this code when a message outgrows the limit; the
        // message itself is never looked at.
        if (state->socket && state->socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData && !state->error) {
            qWarning("WebSocket connection closed: an incoming message was over the %lld byte limit",
                     static_cast<long long>(kMaxIncomingMessageBytes));
            state->error = std::make_exception_ptr(WebSocketError("an incoming message was too large"));
        }
        finishEnd(state);
    });
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [state](const QString& text) { deliverFrame(state, text); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [state](const QByteArray& bytes) { deliverFrame(state, bytes); });
}

} // namespace

WebSocketConnector platformWebSocketConnector(Clock& clock, std::optional<QSslConfiguration> ssl)
{
    return [&clock, ssl](const QUrl& uri) -> Pending<std::shared_ptr<WebSocketConnection>> {
        if (!uri.isValid() || uri.scheme().toLower() != u"wss"_s || uri.host().isEmpty())
            return Pending<std::shared_ptr<WebSocketConnection>>::failed(
                std::make_exception_ptr(WebSocketError("only wss addresses are opened")));
        auto state = std::make_shared<SocketState>(clock);
        state->socket = new QWebSocket;
        state->socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxIncomingMessageBytes));
        state->socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxIncomingMessageBytes));
        if (ssl)
            state->socket->setSslConfiguration(*ssl);
        ConnectionPromise promise;
        state->opening = promise;
        wire(state);
        state->socket->open(uri);
        return promise.pending();
    };
}

} // namespace ov
