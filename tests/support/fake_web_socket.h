#pragma once

#include "core/net/web_socket.h"
#include "core/platform/clock.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

namespace ov::test {

// A connection driven by the test: it injects frames and the end, and reads
// what the code under test sent. Frames and an end that come before anyone
// listens are held for the first listener, as on the real connection.
class FakeWebSocketConnection final : public WebSocketConnection,
                                      public std::enable_shared_from_this<FakeWebSocketConnection> {
public:
    explicit FakeWebSocketConnection(QUrl uri) : m_uri(std::move(uri)) {}

    std::unique_ptr<WebSocketSubscription> listen(WebSocketListener listener) override;
    void sendText(const QString& text) override;
    Pending<void> close() override;
    void abort() override;

    // The test's side.
    void receive(const WebSocketFrame& frame);
    // The peer ends the connection (an error, or a clean close when null).
    void end(std::exception_ptr error = nullptr);
    // While set, close() waits until finishClose() (or abort()).
    bool holdCloses = false;
    void finishClose();

    const QUrl& uri() const { return m_uri; }
    const QStringList& sentTexts() const { return m_sent; }
    bool isOpen() const { return !m_ended && !m_closeRequested; }
    bool closeRequested() const { return m_closeRequested; }
    bool wasAborted() const { return m_aborted; }
    bool hasListener() const { return static_cast<bool>(m_listener.onFrame); }

private:
    void settleCloses();
    void replayHeld(quint64 listenerId);

    QUrl m_uri;
    QStringList m_sent;
    WebSocketListener m_listener;
    quint64 m_listenerId = 0;
    bool m_listened = false;
    bool m_replayPending = false;
    QList<WebSocketFrame> m_held;
    std::optional<std::exception_ptr> m_heldEnd;
    bool m_ended = false;
    bool m_closeRequested = false;
    bool m_aborted = false;
    QList<Promise<void>> m_closeWaiters;
};

// A connector whose attempts the test scripts one by one: open at once,
// refuse, or hang until the test decides.
class FakeWebSocketConnector {
public:
    enum class Attempt { open, refuse, hang };

    // `clock` (optional) stamps each attempt with its time.
    explicit FakeWebSocketConnector(Clock* clock = nullptr) : m_clock(clock) {}

    WebSocketConnector connector();

    // Attempts take these behaviours in order; once they are used up, every
    // attempt takes `fallback`.
    void script(QList<Attempt> attempts) { m_script += attempts; }
    Attempt fallback = Attempt::open;

    int attemptCount() const { return static_cast<int>(m_attempts.size()); }
    const QUrl& attemptUri(int index) const { return m_attempts.at(index).uri; }
    Instant attemptTime(int index) const { return m_attempts.at(index).at; }
    QList<std::int64_t> attemptSeconds(Instant since) const;
    // The connection an attempt opened (null for a refused or hanging one).
    std::shared_ptr<FakeWebSocketConnection> connection(int index) const { return m_attempts.at(index).connection; }
    std::shared_ptr<FakeWebSocketConnection> latest() const;
    // Completes a hanging attempt (nothing, once its owner gave it up).
    void openHung(int index);
    void refuseHung(int index);
    // Whether the attempt's owner gave it up while it hung.
    bool gaveUp(int index) const { return m_attempts.at(index).gaveUp; }

private:
    struct AttemptRecord {
        QUrl uri;
        Instant at;
        std::optional<Promise<std::shared_ptr<WebSocketConnection>>> hanging;
        std::shared_ptr<FakeWebSocketConnection> connection;
        bool gaveUp = false;
    };

    Clock* m_clock;
    QList<Attempt> m_script;
    QList<AttemptRecord> m_attempts;
};

// Wraps a connector and counts its connections that are live: opened, and
// not yet closed, aborted, ended or let go by their owner.
class LiveWebSocketCounter {
public:
    explicit LiveWebSocketCounter(WebSocketConnector inner) : m_inner(std::move(inner)) {}

    WebSocketConnector connector();

    int live() const { return *m_live; }
    int mostLive() const { return *m_mostLive; }
    int opened() const { return *m_opened; }

private:
    WebSocketConnector m_inner;
    std::shared_ptr<int> m_live = std::make_shared<int>(0);
    std::shared_ptr<int> m_mostLive = std::make_shared<int>(0);
    std::shared_ptr<int> m_opened = std::make_shared<int>(0);
};

} // namespace ov::test
