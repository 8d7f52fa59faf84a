/*
 * Runs one game session from start-up to shutdown: connecting, authenticating, reconnecting and
 * timing out. start() checks account and character, loads the read state and the locations, then
 * calls connectSocket(), which opens a socket and authenticates on it. Frames pass through
 * handleSocketData() to handleEvent(); a lost socket or failed attempt ends in
 * handleSocketClosed(), which schedules the next try. Socket callbacks carry the generation they
 * were made under, so those of a replaced connection are ignored. start(), connectSocket() and
 * handleSocketClosed() emit changed() midway and go on only if the client still exists, since a
 * listener may delete it.
 */
#include "features/game/application/game_client.h"

#include "core/config/app_config.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json_frame.h"
#include "features/game/application/game_client_payload.h"

#include <QPointer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The wait doubles with each scheduled attempt: starting from one second it runs 1, 2, 4, 8 and
// then stays at 8.
constexpr std::chrono::seconds kFirstReconnectDelay{1};
constexpr std::chrono::seconds kLongestReconnectDelay{8};
// An old connection gets this long to finish its closing handshake before a
// new one is opened; then it is cut.
constexpr std::chrono::seconds kOldSocketCloseLimit{2};

// Both texts hold a marker from the list below (ません here, 切断 in the next), which is what makes
// them show as errors; a new wording has to keep one.
QString eventReadFailureText() { return u"イベントを読み込めませんでした"_s; }
QString connectionLostText() { return u"サーバーとの通信が切断されました"_s; }

// The session's one message carries both kinds of news; the wording tells
// which.
GameMessageSeverity messageSeverityFor(const QString& text)
{
    // One marker anywhere in the text makes it an error, and a text without any counts as success.
    // シルバーが不足しています contains 不足 and is an error; 商品を購入しました matches nothing and is a success. A new
    // failure message therefore needs one of these words.
    static const std::array<QString, 15> kErrorMarkers{
        u"不正"_s,   u"不足"_s,   u"ません"_s,       u"できません"_s, u"見つかりません"_s,
        u"ありません"_s, u"してください"_s, u"確認してください"_s, u"失敗"_s,       u"エラー"_s,
        u"禁止"_s,   u"切断"_s,   u"すでに"_s,       u"枯れ"_s,       u"満タン"_s};
    const bool isError = std::any_of(kErrorMarkers.begin(), kErrorMarkers.end(),
                                     [&text](const QString& marker) { return text.contains(marker); });
    return isError ? GameMessageSeverity::error : GameMessageSeverity::success;
}

// State shared by the two ways a close can end. The close callback holds it strongly and so keeps
// it alive; the deadline, which the struct itself owns, holds it weakly, as a strong pointer there
// would form a cycle.
struct ClosingSocket {
    Promise<void> done;
    std::shared_ptr<WebSocketConnection> socket;
    std::unique_ptr<ScheduledCall> deadline;
};

// Closes `socket` and completes when it is gone, or after the limit on
// `clock`, when it is cut instead. Never fails.
Pending<void> closeWithin(std::shared_ptr<WebSocketConnection> socket, Clock& clock, QObject* context)
{
    auto closing = std::make_shared<ClosingSocket>();
    closing->socket = socket;
    closing->deadline = clock.callOnce(kOldSocketCloseLimit, [weak = std::weak_ptr(closing)] {
        if (const auto locked = weak.lock()) {
            // The local pointer keeps the connection alive during abort(), while the shared state
            // has already let go of it.
            if (const auto cut = std::exchange(locked->socket, nullptr))
                cut->abort();
            locked->done.settle(Result<void>::success());
        }
    });
    // The result is ignored on purpose: a close that failed leaves nothing more to wait for, so it
    // counts as done too.
    socket->close().then(context, [closing](Result<void>) {
        closing->deadline.reset();
        closing->socket.reset();
        closing->done.settle(Result<void>::success());
    });
    return closing->done.pending();
}

Pending<void> finished() { return Pending<void>::settled(Result<void>::success()); }

// A connector that throws is a failed attempt like any other.
WebSocketOpening openConnection(const WebSocketConnector& connector, const QUrl& uri)
{
    try {
        return connector(uri);
    } catch (...) {
        return WebSocketOpening::failed(std::current_exception());
    }
}

} // namespace

// The initial session and character are only kept here; start() puts them in force.
GameClient::GameClient(std::function<void()> onSessionLost, GameClientServices services, QString clientVersion,
                       std::optional<AccountSession> initialSession, std::optional<CharacterModel> initialCharacter)
    : m_clock(services.clock),
      m_preferences(services.preferences),
      m_apiBaseUrl(services.apiBaseUrl),
      m_apiClient(GameApiClientOptions{.baseUrl = services.apiBaseUrl,
                                       .httpClientFactory = std::move(services.httpClientFactory)}),
      m_webSocketConnector(std::move(services.webSocketConnector)),
      m_clientVersion(std::move(clientVersion)),
      m_initialSession(std::move(initialSession)),
      m_initialCharacter(std::move(initialCharacter)),
      m_onSessionLost(std::move(onSessionLost))
{
}

GameClient::~GameClient()
{
    dispose();
}

// openTrade() and cancelTrade() fall back to the same word, so the player's own side can be told
// from the partner's even without a character.
QString GameClient::ownPlayerId() const
{
    return m_character ? m_character->playerId : u"preview"_s;
}

// Directly connected listeners run inside this call and may dispose of or delete the client, so a
// caller that goes on afterwards has to check first.
void GameClient::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void GameClient::setLastError(std::optional<QString> message)
{
    // The severity is worked out before the text is moved away. The version rises even when the
    // same text is set again or the message is cleared, so a repeat can be noticed. Telling
    // listeners is left to the caller.
    m_lastErrorSeverity = message ? messageSeverityFor(*message) : GameMessageSeverity::error;
    m_lastError = std::move(message);
    ++m_lastErrorVersion;
}

void GameClient::showError(std::optional<QString> message)
{
    setLastError(std::move(message));
    notify();
}

// Unlike handleSocketClosed(), this schedules no new attempt; a start() that fails before
// connecting ends here.
void GameClient::setDisconnected(const std::optional<QString>& message)
{
    m_connectionStatus = ConnectionStatus::disconnected;
    setLastError(message);
    notify();
}

QString GameClient::messageFor(std::exception_ptr error)
{
    return userFacingMessage(std::move(error));
}

// The result reports success even when starting failed: the failure shows in the connection status
// and the last error. On the good path it completes once the authentication command has been
// handed to send(), not when the server has answered.
Pending<void> GameClient::start()
{
    if (m_started || m_disposed || m_appBackgrounded || m_serverSessionEnded)
        return finished();
    m_started = true;
    m_connectionStatus = ConnectionStatus::connecting;
    setLastError(std::nullopt);
    const QPointer<GameClient> self(this);
    notify();
    // The pointer is tested first, because m_disposed can't be read once the client is gone.
    if (!self || m_disposed)
        return finished();

    Promise<void> done;
    const auto fail = [this, done](std::exception_ptr error) {
        setDisconnected(messageFor(std::move(error)));
        done.settle(Result<void>::success());
    };
    try {
        if (!m_initialSession)
            throw UserFacingError(u"アカウント登録またはログインが必要です"_s);
        m_session = m_initialSession;
        // A character passed in separately wins over the one stored in the session.
        m_character = m_initialCharacter ? m_initialCharacter : m_session->character;
        if (!m_character)
            throw UserFacingError(u"キャラクターが作成されていません"_s);
    } catch (...) {
        fail(std::current_exception());
        return done.pending();
    }

    ensureNotificationReadStateLoaded().then(this, [this, done, fail](Result<void> loaded) {
        // An answer may arrive after dispose(). The promise is still settled, or whoever waits for
        // start() would wait forever.
        if (m_disposed) {
            done.settle(Result<void>::success());
            return;
        }
        if (!loaded.hasValue()) {
            fail(loaded.error());
            return;
        }
        m_apiClient.fetchLocations().then(this, [this, done, fail](Result<QList<LocationModel>> fetched) {
            if (m_disposed) {
                done.settle(Result<void>::success());
                return;
            }
            try {
                QList<LocationModel> list = std::move(fetched).get();
                // Thrown before m_locations is touched, so an empty answer doesn't overwrite the
                // list.
                if (list.isEmpty())
                    throw UserFacingError(u"利用可能なLocationがありません"_s);
                m_locations = std::move(list);
                m_location.reset();
                // An unknown or empty location id is no failure: with locations a and b and a
                // character at c, the list is kept and m_location stays empty.
                const QString locationId = m_character ? m_character->locationId : QString();
                if (!locationId.isEmpty()) {
                    const auto found = std::find_if(m_locations.cbegin(), m_locations.cend(),
                                                    [&](const LocationModel& entry) { return entry.id == locationId; });
                    if (found != m_locations.cend())
                        m_location = *found;
                }
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            connectSocket(false).then(this, [done](Result<void>) { done.settle(Result<void>::success()); });
        });
    });
    return done.pending();
}

// Going to the background stops both connection timers but leaves an open socket alone. Coming
// back takes one of three ways: reconnect if there is no socket, restart the time-out if
// authentication is unanswered, or send the syncs that are owed.
void GameClient::setAppBackgrounded(bool backgrounded)
{
    if (backgrounded == m_appBackgrounded)
        return;
    m_appBackgrounded = backgrounded;
    if (backgrounded) {
        m_reconnectTimer.reset();
        m_connectionTimer.reset();
        return;
    }
    if (m_locationsRefreshPending && !m_serverSessionEnded && m_session) {
        m_locationsRefreshPending = false;
        refreshLocations();
    }
    if (m_disposed || m_serverSessionEnded || !m_session)
        return;
    if (!m_socket) {
        // An empty list means start() has not got its locations, and opening the connection is its
        // own last step. Otherwise the attempt is made at once and the delay starts again from one
        // second.
        if (!m_locations.isEmpty()) {
            m_reconnectDelay = kFirstReconnectDelay;
            connectSocket(true);
        }
        return;
    }
    if (m_connectionStatus != ConnectionStatus::connected) {
        // Going to the background stopped the time-out of an authentication
        // that is still unanswered; without it a silent server would hold
        // the session forever.
        armConnectionTimeout();
        return;
    }
    if (std::exchange(m_sessionSyncsOwed, false)) {
        sendSessionSyncs();
        if (m_inventorySyncPending)
            syncInventoryAfterCraftTimeout();
    }
}

void GameClient::dispose()
{
    if (m_disposed)
        return;
    // The flag and the new generation come first, so that callbacks set off by the steps below
    // find nothing to do. The subscription goes before the socket is closed, which keeps this
    // close from being reported as a lost connection.
    m_disposed = true;
    ++m_socketGeneration;
    giveUpOpening();
    m_reconnectTimer.reset();
    m_connectionTimer.reset();
    m_craftResponseTimer.reset();
    m_socketSubscription.reset();
    if (const auto socket = std::exchange(m_socket, nullptr))
        socket->close();
    m_apiClient.close();
    disconnect(this, &GameClient::changed, nullptr, nullptr);
}

// Stricter than the check in send(), which works without the connected status because
// authentication has to go out before it is reached.
bool GameClient::canSend() const
{
    return m_connectionStatus == ConnectionStatus::connected && m_socket && !m_isJoiningRoom && !m_appBackgrounded
           && !m_serverSessionEnded;
}

// Drops the envelope silently when there is no way to send it. A throwing socket counts as a lost
// connection, so m_socket may be empty when this returns.
void GameClient::send(const Json& envelope)
{
    if (m_appBackgrounded || m_serverSessionEnded || !m_socket)
        return;
    try {
        m_socket->sendText(QString::fromUtf8(json::serialize(envelope)));
    } catch (...) {
        handleSocketClosed(messageFor(std::current_exception()));
    }
}

Pending<void> GameClient::connectSocket(bool reconnect)
{
    if (m_disposed || m_appBackgrounded || m_serverSessionEnded || !m_session)
        return finished();
    if (reconnect)
        clearLocationChatHistory();
    m_reconnectTimer.reset();
    m_connectionStatus = reconnect ? ConnectionStatus::reconnecting : ConnectionStatus::connecting;
    setLastError(std::nullopt);
    const QPointer<GameClient> self(this);
    notify();
    if (!self || m_disposed)
        return finished();
    armConnectionTimeout();
    // Raised before the old attempt is given up: if attempt 3 then reports a failure, the number
    // is already 4 and handleSocketClosed() ignores it.
    const int generation = ++m_socketGeneration;
    giveUpOpening();
    m_sessionSyncsOwed = false;

    Promise<void> done;
    // The background counts as stale too. A connection that opens meanwhile is closed again, and
    // setAppBackgrounded() finds no socket on return and makes a new one.
    const auto stale = [this, generation] {
        return m_disposed || m_appBackgrounded || m_serverSessionEnded || generation != m_socketGeneration;
    };
    // Takes the opened connection, listens to it and authenticates first.
    const auto adopt = [this, generation, done, stale](Result<std::shared_ptr<WebSocketConnection>> opened) {
        // A late answer to an older attempt must not wipe the give-up function of the current one.
        if (generation == m_socketGeneration)
            m_giveUpOpening = nullptr;
        if (!opened.hasValue()) {
            handleSocketClosed(messageFor(opened.error()), generation);
            done.settle(Result<void>::success());
            return;
        }
        std::shared_ptr<WebSocketConnection> socket = std::move(opened).get();
        if (stale()) {
            closeWithin(std::move(socket), m_clock, this).then(this, [done](Result<void>) {
                done.settle(Result<void>::success());
            });
            return;
        }
        // Set before send(), which writes to m_socket; listening also starts first, so the answer
        // to the authentication can't be missed.
        m_socket = socket;
        m_socketSubscription = socket->listen(WebSocketListener{
            .onFrame = [this, generation](const WebSocketFrame& frame) { handleSocketData(frame, generation); },
            .onEnd = [this, generation](std::exception_ptr) { handleSocketClosed(connectionLostText(), generation); }});
        Json payload = Json::object();
        payload["token"] = json::toJsonText(m_session ? m_session->token : QString());
        payload["client_version"] = json::toJsonText(m_clientVersion);
        send(event_payload::command(u"session.authenticate"_s, std::move(payload)));
        done.settle(Result<void>::success());
    };
    const auto open = [this, done, stale, adopt] {
        // Checked again because closing the old socket may have taken up to two seconds.
        if (stale()) {
            done.settle(Result<void>::success());
            return;
        }
        WebSocketOpening opening = openConnection(m_webSocketConnector, AppConfig::websocketUri(m_apiBaseUrl));
        // Giving up also settles the promise, in case the opening never answers. This is stored
        // before adopt is attached; if adopt ran at once, it would otherwise clear the function
        // first and leave a spent one behind.
        m_giveUpOpening = [giveUp = std::move(opening.giveUp), done] {
            giveUp();
            done.settle(Result<void>::success());
        };
        opening.connection.then(this, adopt);
    };

    // The old connection is closed before the new one is opened, so there
    // is never more than one.
    std::shared_ptr<WebSocketConnection> oldSocket = std::exchange(m_socket, nullptr);
    // Dropped before the old socket is closed, so that its end doesn't start another reconnect.
    std::exchange(m_socketSubscription, nullptr).reset();
    if (!oldSocket) {
        open();
        return done.pending();
    }
    closeWithin(std::move(oldSocket), m_clock, this).then(this, [open](Result<void>) { open(); });
    return done.pending();
}

void GameClient::giveUpOpening()
{
    // The member is emptied before the call, so a nested call finds nothing to give up.
    if (const auto giveUp = std::exchange(m_giveUpOpening, nullptr))
        giveUp();
}

void GameClient::handleSocketData(const WebSocketFrame& frame, int socketGeneration)
{
    if (socketGeneration != m_socketGeneration)
        return;
    std::optional<GameEventModel> event;
    try {
        // A byte frame is read as strict UTF-8 by the parser itself.
        Json decoded = std::holds_alternative<QString>(frame) ? json::parseUtf16(std::get<QString>(frame))
                                                              : json::parse(std::get<QByteArray>(frame));
        json::requireObject(decoded, "event");
        event = GameEventModel::fromJson(std::move(decoded));
    } catch (...) {
        // An unreadable frame costs only itself; the connection stays open.
        setLastError(eventReadFailureText());
        notify();
        return;
    }
    handleEvent(*event);
}

// Without a generation the report concerns the current connection, as when send() fails.
void GameClient::handleSocketClosed(const std::optional<QString>& reason, std::optional<int> socketGeneration)
{
    if (socketGeneration && *socketGeneration != m_socketGeneration)
        return;
    if (m_disposed || m_serverSessionEnded)
        return;
    // The loss is already known and an attempt is waiting. Going on would replace its timer and
    // double the delay a second time.
    if (!m_socket && !m_socketSubscription && m_reconnectTimer)
        return;
    m_socket.reset();
    m_socketSubscription.reset();
    m_connectionStatus = ConnectionStatus::reconnecting;
    setLastError(reason);
    const QPointer<GameClient> self(this);
    notify();
    if (!self || m_disposed || m_serverSessionEnded)
        return;
    // No timer runs in the background; setAppBackgrounded() reconnects on return.
    if (m_appBackgrounded)
        return;
    armConnectionTimeout();
    m_reconnectTimer = m_clock.callOnce(m_reconnectDelay, [this] {
        m_reconnectTimer.reset();
        connectSocket(true);
    });
    m_reconnectDelay = std::min(m_reconnectDelay * 2, kLongestReconnectDelay);
}

void GameClient::armConnectionTimeout()
{
    // A running timer is left as it is, so the limit covers a whole outage with all its attempts
    // rather than starting afresh with each one.
    if (m_disposed || m_appBackgrounded || m_serverSessionEnded || m_connectionTimer)
        return;
    m_connectionTimer = m_clock.callOnce(kConnectionTimeout, [this] {
        m_connectionTimer.reset();
        if (m_disposed || m_appBackgrounded || m_serverSessionEnded
            || m_connectionStatus == ConnectionStatus::connected)
            return;
        reportSessionLost();
    });
}

// The callback keeps a reference to `deadline`, which must therefore be a member of this client
// and not a local. The flag is read when the time is up, so a wait that ended in between does
// nothing.
void GameClient::armWaitDeadline(std::unique_ptr<ScheduledCall>& deadline, bool GameClient::*waiting)
{
    deadline = m_clock.callOnce(kUnansweredWaitLimit, [this, &deadline, waiting] {
        deadline.reset();
        if (this->*waiting && !m_disposed && !m_serverSessionEnded)
            handleUnansweredWait();
    });
}

// One unanswered wait ends them all, since they hang on the same connection. If the status still
// says connected, the silence is taken as a lost connection.
void GameClient::handleUnansweredWait()
{
    m_roomJoinDeadline.reset();
    m_chestDeadline.reset();
    m_collectionDeadline.reset();
    m_isCollecting = false;
    m_collectionResultMessage.reset();
    m_isOpeningChest = false;
    m_chestResultMessage.reset();
    abandonRoomJoin();
    // A connection that is already being made again re-syncs the room
    // without help.
    if (m_connectionStatus != ConnectionStatus::connected) {
        notify();
        return;
    }
    handleSocketClosed(connectionLostText());
}

void GameClient::reportSessionLost()
{
    // The flag is set before the callback runs, so a further call, even from inside it, does
    // nothing.
    if (std::exchange(m_sessionLostReported, true))
        return;
    // A copy: the callback may end this client.
    if (const auto lost = m_onSessionLost)
        lost();
}

} // namespace ov
