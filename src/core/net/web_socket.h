#pragma once

#include "core/async/pending.h"
#include "core/platform/clock.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace ov {

// A frame as it arrived: a text frame, or a byte frame whose text still has
// to be decoded.
using WebSocketFrame = std::variant<QString, QByteArray>;

// Why a connection could not be opened, or why it ended or refused a frame.
class WebSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a listener of a connection is told: every frame in order, then at
// most one end, with the error that ended it (null for a clean close).
struct WebSocketListener {
    std::function<void(const WebSocketFrame& frame)> onFrame;
    std::function<void(std::exception_ptr error)> onEnd;
};

// A listener's registration. Cancelling it (or destroying it) stops every
// later call to the listener at once.
class WebSocketSubscription {
public:
    explicit WebSocketSubscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    ~WebSocketSubscription() { cancel(); }
    WebSocketSubscription(const WebSocketSubscription&) = delete;
    WebSocketSubscription& operator=(const WebSocketSubscription&) = delete;

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr))
            cancel();
    }

private:
    std::function<void()> m_cancel;
};

// One open WebSocket connection. Frames and the end that arrive before
// anyone listens are kept for the first listener. A listener may drop the
// last reference to the connection from inside its own call.
class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    virtual std::unique_ptr<WebSocketSubscription> listen(WebSocketListener listener) = 0;
    // Adds one text frame; throws WebSocketError once the connection is no
    // longer open.
    virtual void sendText(const QString& text) = 0;
    // Starts the closing handshake; completes (never fails) when the
    // connection is gone. A connection dropped while closing finishes its
    // close on its own.
    virtual Pending<void> close() = 0;
    // Ends the connection at once, without a closing handshake; a close that
    // is waiting completes.
    virtual void abort() = 0;
};

// One attempt to open a connection. `connection` comes once: the open
// connection after the handshake, or the failure. `giveUp` ends an attempt
// still under way at once, its socket with it, and then nothing comes; once
// the result is there it does nothing.
struct WebSocketOpening {
    Pending<std::shared_ptr<WebSocketConnection>> connection;
    std::function<void()> giveUp;

    // An attempt that failed before it began.
    static WebSocketOpening failed(std::exception_ptr error)
    {
        return {Pending<std::shared_ptr<WebSocketConnection>>::failed(std::move(error)), [] {}};
    }
};

// Opens a connection to a URI.
using WebSocketConnector = std::function<WebSocketOpening(const QUrl& uri)>;

// The largest message a connection takes in. A server message beyond it
// ends the connection with an error, before it is held in memory whole.
inline constexpr qint64 kMaxIncomingMessageBytes = qint64{16} * 1024 * 1024;

// Connections of our own WebSocket client on Qt's TLS socket. Only "wss"
// addresses are opened; anything else fails before a connection is made.
// Certificates are always verified; `ssl` replaces the default TLS settings
// when given. A closing handshake that does not finish is cut after a while
// on `clock` (which must outlive the connections). A text message is checked
// as UTF-8 as it arrives, across its frames, so a server may cut its frames
// anywhere; the first byte that cannot be UTF-8 fails the connection with
// close code 1007, before the message ends. Incoming messages are
// bounded by kMaxIncomingMessageBytes; one past it fails the connection with
// close code 1009 and is logged, without its content.
WebSocketConnector platformWebSocketConnector(Clock& clock = Clock::system(),
                                              std::optional<QSslConfiguration> ssl = std::nullopt);

} // namespace ov
