#pragma once

#include "features/game/application/game_client.h"
#include "support/event_wait.h"
#include "support/fake_clock.h"
#include "support/fake_stores.h"
#include "support/https_test_server.h"
#include "support/wss_test_server.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace ov::test {

// Reaches into a GameClient for what only tests need: a frame of the
// test's own choosing, and state that no screen reads.
class GameClientProbe {
public:
    static void send(GameClient& client, const Json& envelope) { client.send(envelope); }
    static bool locationsRefreshPending(const GameClient& client) { return client.m_locationsRefreshPending; }
    static std::chrono::seconds reconnectDelay(const GameClient& client) { return client.m_reconnectDelay; }
    static bool hasReconnectScheduled(const GameClient& client) { return client.m_reconnectTimer != nullptr; }
    static bool hasConnectionTimer(const GameClient& client) { return client.m_connectionTimer != nullptr; }
    static bool holdsSocket(const GameClient& client) { return client.m_socket != nullptr; }
    static int socketGeneration(const GameClient& client) { return client.m_socketGeneration; }
    static void reportClosed(GameClient& client, const QString& reason, std::optional<int> generation = {})
    {
        client.handleSocketClosed(reason, generation);
    }
    static void connectAgain(GameClient& client) { client.connectSocket(true); }
    static bool& inventorySyncPending(GameClient& client) { return client.m_inventorySyncPending; }

    // State that tests set up directly, for the concern they exercise.
    static std::optional<CharacterModel>& character(GameClient& client) { return client.m_character; }
    static std::optional<AccountSession>& accountSession(GameClient& client) { return client.m_session; }
    static std::optional<LocationModel>& location(GameClient& client) { return client.m_location; }
    static QList<LocationModel>& locations(GameClient& client) { return client.m_locations; }
    static std::optional<SubLocationModel>& subLocation(GameClient& client) { return client.m_subLocation; }
    static std::optional<QuestStateModel>& questState(GameClient& client) { return client.m_questState; }
    static std::optional<BazaarModel>& bazaar(GameClient& client) { return client.m_bazaar; }
    static RecordList<InventoryItemModel>& inventoryItems(GameClient& client) { return client.m_inventoryItems; }
    // Lines the server pushed after a quest step, for one sub-location.
    static void pushQuestObjectiveDialogue(GameClient& client, const QStringList& lines, const QString& questId,
                                           const QString& subLocationId)
    {
        client.m_questObjectiveDialogue = lines;
        client.m_questObjectiveDialogueQuestId = questId;
        client.m_questObjectiveDialogueSubLocationId = subLocationId;
        ++client.m_questObjectiveDialogueVersion;
    }
    static ChatChannel& selectedChatChannel(GameClient& client) { return client.m_selectedChatChannel; }
    static std::optional<QString>& selectedFriendPlayerId(GameClient& client)
    {
        return client.m_selectedFriendPlayerId;
    }
    static std::optional<QString>& selectedLinkStoneId(GameClient& client) { return client.m_selectedLinkStoneId; }
    static std::optional<QString>& selectedDirectChatId(GameClient& client) { return client.m_selectedDirectChatId; }
    static QList<DirectChatConversationModel>& directChats(GameClient& client) { return client.m_directChats; }
    static ChatHistory& chatMessages(GameClient& client) { return client.m_chatMessages; }
    static ChatHistoryStore& chatHistories(GameClient& client) { return client.m_chatHistories; }
    static void setChatHistories(GameClient& client, const QList<std::pair<QString, QList<ChatMessageModel>>>& histories)
    {
        client.m_chatHistories.clear();
        for (const auto& [key, messages] : histories)
            client.m_chatHistories.insert(key, messages);
    }
    static const QSet<QString>& unreadChatKeys(GameClient& client) { return client.m_chatHistories.unreadKeys(); }
    static std::optional<Instant>& locationChatStartedAt(GameClient& client)
    {
        return client.m_locationChatStartedAt;
    }
    static std::optional<BattleModel>& battle(GameClient& client) { return client.m_battle; }

    static QList<MemberModel>& locationMembers(GameClient& client) { return client.m_locationMembers; }
    static bool& isJoiningRoom(GameClient& client) { return client.m_isJoiningRoom; }
    static ConnectionStatus& connectionStatus(GameClient& client) { return client.m_connectionStatus; }

    // The chat history primitives the other handlers build on.
    static QString selectedChatHistoryKey(const GameClient& client) { return client.selectedChatHistoryKey(); }
    static QString friendChatHistoryKey(const GameClient& client, const QString& friendPlayerId)
    {
        return client.friendChatHistoryKey(friendPlayerId);
    }
    static void rememberSelectedChatMessages(GameClient& client) { client.rememberSelectedChatMessages(); }
    static void restoreSelectedChatMessages(GameClient& client) { client.restoreSelectedChatMessages(); }
    static void clearLocationChatHistory(GameClient& client) { client.clearLocationChatHistory(); }
    static void resetLocationChatSession(GameClient& client) { client.resetLocationChatSession(); }

    // Room results that no event sets beside a running wait.
    static std::optional<QString>& chestResultMessage(GameClient& client) { return client.m_chestResultMessage; }
    static std::optional<QString>& collectionResultMessage(GameClient& client)
    {
        return client.m_collectionResultMessage;
    }

    // Inventory, crafting and appearance.
    static std::optional<CharacterCreationOptionsModel>& characterOptions(GameClient& client)
    {
        return client.m_characterOptions;
    }
    static QList<MemberModel>& subLocationMembers(GameClient& client) { return client.m_subLocationMembers; }
    static QList<LinkStoneModel>& linkStones(GameClient& client) { return client.m_linkStones; }
    static bool hasCraftResponseTimer(const GameClient& client) { return client.m_craftResponseTimer != nullptr; }
    static void syncCurrentCharacterAppearanceToLists(GameClient& client)
    {
        client.syncCurrentCharacterAppearanceToLists();
    }

    // Shop, bank, bazaar and trade.
    static std::optional<ShopModel>& shop(GameClient& client) { return client.m_shop; }
    static std::optional<BankStateModel>& bankState(GameClient& client) { return client.m_bankState; }
    static std::optional<TradeSessionModel>& tradeSession(GameClient& client) { return client.m_tradeSession; }

    // The notice read state as it was loaded or marked.
    static const QStringList& readAnnouncementIds(const GameClient& client) { return client.m_readAnnouncementIds; }
    static const OrderedTextMap& readReportMessageIds(const GameClient& client)
    {
        return client.m_readReportMessageIds;
    }
    static const OrderedTextMap& readContactInquiryMessageIds(const GameClient& client)
    {
        return client.m_readContactInquiryMessageIds;
    }
};

// One game server for a GameClient: REST and wss on one base URL over real
// TLS on 127.0.0.1, virtual time, and an in-memory preference store. The
// location list is scripted with two locations ("loc-1", "loc-2").
class GameSessionFixture {
public:
    GameSessionFixture();
    ~GameSessionFixture();

    FakeClock& clock() { return m_clock; }
    HttpsTestServer& http() { return *m_http; }
    WssTestServer& webSockets() { return *m_webSockets; }
    InMemoryPreferenceStore& preferences() { return m_preferences; }

    // Services on the fixture's clock and store; connections go to the wss
    // server over TLS unless another connector is given.
    GameClientServices services(WebSocketConnector connector = {}, PreferenceStore* preferences = nullptr);

    struct ClientSetup {
        std::optional<AccountSession> session = GameSessionFixture::session();
        std::optional<CharacterModel> character; // none: the session's selected one
        QString clientVersion = QStringLiteral("1.0.0");
        WebSocketConnector connector; // none: real TLS to the fixture's server
        PreferenceStore* preferences = nullptr; // none: the fixture's store
    };
    // onSessionLost is counted (sessionLostTimes) and then runs `onLost`.
    std::unique_ptr<GameClient> makeClient(ClientSetup setup);
    std::unique_ptr<GameClient> makeClient() { return makeClient(ClientSetup()); }
    QList<Instant> sessionLostTimes;
    std::function<void()> onLost;

    // Records as the server sends them.
    static Json characterJson(const QString& id = QStringLiteral("char-1"),
                              const QString& playerId = QStringLiteral("player-1"),
                              const QString& locationId = QStringLiteral("loc-1"), std::int64_t cp = 10);
    static CharacterModel character(const QString& id = QStringLiteral("char-1"),
                                    const QString& playerId = QStringLiteral("player-1"),
                                    const QString& locationId = QStringLiteral("loc-1"), std::int64_t cp = 10);
    static AccountSession session(const std::optional<CharacterModel>& selected = character());
    static QByteArray locationsBody();
    static constexpr const char* kToken = "tok-secret-0001";

    // Starts the client and returns the first frame its connection sent.
    QString startAndAwaitFirstFrame(GameClient& client);
    // The next frame the server received, over every connection in order;
    // empty when none came within a few seconds of real time.
    QString nextFrame();
    Json nextFrameJson();
    // Sends a frame of the test's own through the client and shows that it
    // is the next one the server got: nothing was sent in between.
    bool nextFrameIsMarker(GameClient& client);

    // Pushes one event to every client, in the envelope the server writes.
    void sendEvent(const QString& type, const Json& payload = Json::object(), const Json& scope = Json::object());
    static QString eventText(const QString& type, const Json& payload, const Json& scope, const QString& eventId,
                             Instant occurredAt);

    // Pushes one event, at `occurredAt` (none: the clock's now), and waits
    // until the client has handled it: it notifies after every event.
    bool deliverEvent(GameClient& client, const QString& type, const Json& payload = Json::object(),
                      const Json& scope = Json::object(), std::optional<Instant> occurredAt = {});

    // From now on the server answers every "session.authenticate" with a
    // "session.connected" carrying this payload.
    void answerAuthenticationWith(Json connectedPayload);
    // The usual payload: the room and the character, as a server sends them.
    static Json connectedPayload(const QString& locationId = QStringLiteral("loc-1"),
                                 const QString& subLocationId = {}, const Json& character = characterJson());
    // Starts the client and waits until it is connected in that room with
    // that character; the frames up to then (authentication and the three
    // syncs) are read.
    bool connect(GameClient& client, const Json& connectedPayload = GameSessionFixture::connectedPayload());

    // Runs what is queued on the event loop (deliveries are never immediate).
    static void drainEvents();
    // Moves virtual time on in small steps, running queued work between them.
    void advance(std::chrono::milliseconds by, std::chrono::milliseconds step = std::chrono::milliseconds(100));

private:
    FakeClock m_clock;
    InMemoryPreferenceStore m_preferences;
    std::unique_ptr<WssTestServer> m_webSockets;
    std::unique_ptr<HttpsTestServer> m_http;
    qsizetype m_readFrames = 0;
    int m_nextEventId = 0;
    int m_nextMarker = 0;
};

} // namespace ov::test
