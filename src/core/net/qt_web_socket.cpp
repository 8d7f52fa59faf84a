#include "core/net/web_socket.h"

#include "core/net/web_socket_protocol.h"

#include <QCoreApplication>
#include <QList>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSslSocket>

#include <algorithm>
#include <chrono>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// How long a closing handshake may take before the connection is cut.
constexpr std::chrono::seconds kCloseLimit{10};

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
    // A deadline still set when the application ends is let go with the
    // state: a clock's call is safe to drop then (the system clock's leaves
    // its timer to the ending process).
    explicit SocketState(Clock& clockToUse) : clock(clockToUse) {}

    Clock& clock;
    QSslSocket* socket = nullptr; // deleted later, once nobody needs it
    std::optional<ConnectionPromise> opening;
    WebSocketHandshake handshake;
    QByteArray answerHead; // the server's answer to the upgrade, until it is whole
    WebSocketReader reader;
    bool open = false;
    bool ended = false;
    bool closing = false;     // the owner asked to close
    bool closeSent = false;   // our close frame is out: nothing may follow it
    bool endExpected = false; // the socket is being ended on purpose; its errors mean nothing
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
    std::unique_ptr<ScheduledCall> closeDeadline;
};

void disposeSocket(SocketState& state)
{
    if (applicationEnding()) {
        if (QSslSocket* socket = std::exchange(state.socket, nullptr))
            socket->disconnect(); // the process is ending; leave it
        return;
    }
    if (QSslSocket* socket = std::exchange(state.socket, nullptr)) {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
    state.closeDeadline.reset();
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

// The attempt ends before the connection opened, with this failure, or with
// nothing at all when its owner gave it up.
void endOpening(const std::shared_ptr<SocketState>& state, const std::optional<QString>& failure)
{
    if (auto opening = std::exchange(state->opening, std::nullopt)) {
        if (failure)
            opening->fail(std::make_exception_ptr(WebSocketError(failure->toStdString())));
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

void writeFrame(SocketState& state, WebSocketOpcode opcode, QByteArrayView payload)
{
    state.socket->write(webSocketClientFrame(opcode, payload, QRandomGenerator::system()->generate()));
}

// Nothing may follow a close frame, so it goes out once.
void sendClose(SocketState& state, quint16 code, const QString& reason = {})
{
    if (state.closeSent || !state.socket)
        return;
    state.closeSent = true;
    writeFrame(state, WebSocketOpcode::close, webSocketClosePayload(code, reason));
}

// A closing handshake that takes too long is cut; the end comes all the same.
void armCloseDeadline(const std::shared_ptr<SocketState>& state)
{
    if (state->closeDeadline)
        return;
    state->closeDeadline = state->clock.callOnce(kCloseLimit, [weak = std::weak_ptr(state)] {
        if (const auto locked = weak.lock()) {
            if (locked->socket)
                locked->socket->abort();
            finishEnd(locked);
        }
    });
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
        // A closing handshake under way may finish: its deadline lets the
        // socket go at the latest.
        if (state.ended || !state.socket || applicationEnding() || !state.closeDeadline)
            disposeSocket(state);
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
        if (!m_state->open || m_state->closing || m_state->closeSent || !m_state->socket)
            throw WebSocketError("the connection is not open");
        writeFrame(*m_state, WebSocketOpcode::text, text.toUtf8());
    }

    Pending<void> close() override
    {
        if (m_state->ended || !m_state->socket)
            return Pending<void>::settled(Result<void>::success());
        Promise<void> waiter;
        m_state->closeWaiters.append(waiter);
        if (!m_state->closing) {
            m_state->closing = true;
            sendClose(*m_state, web_socket_close::kNormal);
            armCloseDeadline(m_state);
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

// Ends the connection from this side once the close frames are settled; the
// disconnect that follows delivers the end.
void endSocket(const std::shared_ptr<SocketState>& state)
{
    state->endExpected = true;
    state->socket->disconnectFromHost();
    if (state->socket && !state->ended)
        armCloseDeadline(state);
}

// The server broke the protocol: it is told why, and the connection ends
// with an error.
void failConnection(const std::shared_ptr<SocketState>& state, const WebSocketViolation& violation)
{
    if (violation.closeCode == web_socket_close::kTooBig)
        qWarning("WebSocket connection closed: an incoming message was over the %lld byte limit",
                 static_cast<long long>(kMaxIncomingMessageBytes));
    if (!state->error)
        state->error = std::make_exception_ptr(WebSocketError(violation.reason.toStdString()));
    sendClose(*state, violation.closeCode, violation.reason);
    endSocket(state);
}

void readFrames(const std::shared_ptr<SocketState>& state, QByteArrayView bytes)
{
    const QList<WebSocketReading> readings = state->reader.read(bytes);
    for (const WebSocketReading& reading : readings) {
        // A listener may have let go of the connection, or ended it.
        if (!state->socket || state->ended)
            return;
        if (const auto* frame = std::get_if<WebSocketFrame>(&reading)) {
            deliverFrame(state, *frame);
        } else if (const auto* ping = std::get_if<WebSocketPing>(&reading)) {
            if (!state->closeSent)
                writeFrame(*state, WebSocketOpcode::pong, ping->payload);
        } else if (const auto* request = std::get_if<WebSocketCloseRequest>(&reading)) {
            sendClose(*state, request->code.value_or(web_socket_close::kNormal));
            endSocket(state);
        } else {
            failConnection(state, std::get<WebSocketViolation>(reading));
        }
    }
}

// Reads the server's answer to the upgrade. Returns whether the connection
// is open, with whatever came after the answer read as frames.
bool readAnswer(const std::shared_ptr<SocketState>& state)
{
    QByteArray& head = state->answerHead;
    const qsizetype searchFrom = std::max<qsizetype>(0, head.size() - 3);
    head.append(state->socket->read(kMaxHandshakeHeadBytes + 4 - head.size()));
    const qsizetype end = head.indexOf("\r\n\r\n", searchFrom);
    if (end < 0) {
        if (head.size() >= kMaxHandshakeHeadBytes + 4)
            endOpening(state, u"the server's answer to the upgrade was too long"_s);
        return false;
    }
    const QByteArray rest = head.sliced(end + 4);
    head.truncate(end + 4);
    if (const std::optional<QString> refusal = webSocketHandshakeRefusal(head, state->handshake.expectedAccept)) {
        endOpening(state, *refusal);
        return false;
    }
    head = QByteArray();
    state->open = true;
    std::exchange(state->opening, std::nullopt)
        ->settle(Result<std::shared_ptr<WebSocketConnection>>::success(std::make_shared<QtWebSocketConnection>(state)));
    readFrames(state, rest);
    return true;
}

void readIncoming(const std::shared_ptr<SocketState>& state)
{
    if (state->opening && !readAnswer(state))
        return;
    if (state->socket && !state->ended)
        readFrames(state, state->socket->readAll());
}

void wire(const std::shared_ptr<SocketState>& state)
{
    QSslSocket* socket = state->socket;
    QObject::connect(socket, &QSslSocket::encrypted, socket, [state] {
        if (state->opening)
            state->socket->write(state->handshake.request);
    });
    QObject::connect(socket, &QSslSocket::readyRead, socket, [state] { readIncoming(state); });
    // A certificate that is not trusted fails the TLS handshake here: its
    // errors are never ignored.
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [state](QAbstractSocket::SocketError) {
        QSslSocket* failed = state->socket;
        const QString description = failed ? failed->errorString() : QString();
        if (state->opening) {
            endOpening(state, description);
            return;
        }
        if (state->endExpected)
            return;
        state->error = std::make_exception_ptr(WebSocketError(description.toStdString()));
        // The disconnect that normally follows delivers the end; should it
        // not come, the error ends it alone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                if (!state->socket || state->socket->state() == QAbstractSocket::UnconnectedState)
                    finishEnd(state);
            },
            Qt::QueuedConnection);
    });
    QObject::connect(socket, &QSslSocket::disconnected, socket, [state] {
        if (state->opening) {
            endOpening(state, u"the connection closed during the handshake"_s);
            return;
        }
        finishEnd(state);
    });
}

} // namespace

WebSocketConnector platformWebSocketConnector(Clock& clock, std::optional<QSslConfiguration> ssl)
{
    return [&clock, ssl](const QUrl& uri) -> WebSocketOpening {
        if (!uri.isValid() || uri.scheme().toLower() != u"wss"_s || uri.host().isEmpty())
            return WebSocketOpening::failed(std::make_exception_ptr(WebSocketError("only wss addresses are opened")));
        auto state = std::make_shared<SocketState>(clock);
        // The application holds the socket, so one still closing when the
        // application ends goes with it (its handlers hold the state).
        state->socket = new QSslSocket(QCoreApplication::instance());
        if (ssl)
            state->socket->setSslConfiguration(*ssl);
        quint32 key[4];
        QRandomGenerator::system()->fillRange(key);
        state->handshake = webSocketHandshake(uri, QByteArrayView(reinterpret_cast<const char*>(key), sizeof key));
        ConnectionPromise promise;
        state->opening = promise;
        wire(state);
        state->socket->connectToHostEncrypted(uri.host(), static_cast<quint16>(uri.port(443)));
        return {promise.pending(), [weak = std::weak_ptr(state)] {
                    if (const auto locked = weak.lock())
                        endOpening(locked, std::nullopt);
                }};
    };
}

} // namespace ov
