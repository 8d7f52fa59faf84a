/*
 * Takes each incoming server event, finds its handler by exact type and tells the listeners once
 * it has been handled. Errors that end the session are picked out first and go to
 * handleServerSessionEnded instead of a handler. A new connection is handled here as well: old
 * chats are dropped, the local room is compared with the server's, and fresh social, quest and
 * craft state is asked for. Handlers may throw on a malformed payload; handleEvent turns that into
 * an error text, so a handler that needs some work done regardless must do it before the exception
 * leaves.
 */
#include "features/game/application/game_client.h"

#include "features/game/application/game_client_payload.h"

#include <QPointer>

// Routing of incoming events, and the session events.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QString eventReadFailureText() { return u"イベントを読み込めませんでした"_s; }
QString connectionLostText() { return u"サーバーとの通信が切断されました"_s; }
QString serverErrorText() { return u"サーバーエラーが発生しました"_s; }

} // namespace

void GameClient::handleEvent(const GameEventModel& event)
{
    using Handler = void (GameClient::*)(const GameEventModel&);
    // Every type the server sends, to its handler in the file of its
    // concern. Types compare exactly: no trimming, no case folding.
    static const QHash<QString, Handler> kRoutes{
        {u"session.connected"_s, &GameClient::onSessionConnected},
        {u"location.state"_s, &GameClient::onLocationState},
        {u"sublocation.state"_s, &GameClient::onSubLocationState},
        {u"battle.state"_s, &GameClient::onBattleState},
        {u"battle.updated"_s, &GameClient::onBattleUpdated},
        {u"battle.action"_s, &GameClient::onBattleAction},
        {u"battle.completed"_s, &GameClient::onBattleCompleted},
        {u"ability.used"_s, &GameClient::onAbilityUsed},
        {u"character.updated"_s, &GameClient::onCharacterUpdated},
        {u"character.appearance.updated"_s, &GameClient::onCharacterAppearanceUpdated},
        {u"logic.created"_s, &GameClient::onLogicCreated},
        {u"logic.updated"_s, &GameClient::onLogicUpdated},
        {u"logic.selected"_s, &GameClient::onLogicSelected},
        {u"logic.deleted"_s, &GameClient::onLogicDeleted},
        {u"presence.updated"_s, &GameClient::onPresenceUpdated},
        {u"chat.message"_s, &GameClient::onChatMessage},
        {u"sublocation.entered"_s, &GameClient::onSubLocationEntered},
        {u"social.state"_s, &GameClient::onSocialState},
        {u"player.blocked"_s, &GameClient::onPlayerBlocked},
        {u"player.blocked_by"_s, &GameClient::onPlayerBlockedBy},
        {u"player.unblocked"_s, &GameClient::onPlayerUnblocked},
        {u"inventory.state"_s, &GameClient::onInventoryState},
        {u"item.received"_s, &GameClient::onItemReceived},
        {u"item.transferred"_s, &GameClient::onItemTransferred},
        {u"item.used"_s, &GameClient::onItemUsed},
        {u"craft.state"_s, &GameClient::onCraftState},
        {u"craft.started"_s, &GameClient::onCraftStarted},
        {u"craft.completed"_s, &GameClient::onCraftCompleted},
        {u"craft.failed"_s, &GameClient::onCraftFailed},
        {u"collection.started"_s, &GameClient::onCollectionStarted},
        {u"collection.completed"_s, &GameClient::onCollectionCompleted},
        {u"collection.updated"_s, &GameClient::onCollectionUpdated},
        {u"collection.cancelled"_s, &GameClient::onCollectionCancelled},
        {u"chest.started"_s, &GameClient::onChestStarted},
        {u"chest.completed"_s, &GameClient::onChestCompleted},
        {u"chest.updated"_s, &GameClient::onChestUpdated},
        {u"chest.cancelled"_s, &GameClient::onChestCancelled},
        {u"shop.purchased"_s, &GameClient::onShopPurchased},
        {u"shop.sold"_s, &GameClient::onShopSold},
        {u"shop.repaired"_s, &GameClient::onShopRepaired},
        {u"bank.state"_s, &GameClient::onBankState},
        {u"equipment.equipped"_s, &GameClient::onEquipmentEquipped},
        {u"equipment.unequipped"_s, &GameClient::onEquipmentUnequipped},
        {u"equipment.repaired"_s, &GameClient::onEquipmentRepaired},
        {u"bazaar.state"_s, &GameClient::onBazaarState},
        {u"bazaar.listed"_s, &GameClient::onBazaarListed},
        {u"bazaar.cancelled"_s, &GameClient::onBazaarCancelled},
        {u"bazaar.purchased"_s, &GameClient::onBazaarPurchased},
        {u"bazaar.proceeds.received"_s, &GameClient::onBazaarProceedsReceived},
        {u"quest.state"_s, &GameClient::onQuestState},
        {u"quest.updated"_s, &GameClient::onQuestUpdated},
        {u"item.deleted"_s, &GameClient::onItemDeleted},
        {u"trade.opened"_s, &GameClient::onTradeOpened},
        {u"trade.updated"_s, &GameClient::onTradeUpdated},
        {u"trade.completed"_s, &GameClient::onTradeCompleted},
        {u"trade.cancelled"_s, &GameClient::onTradeCancelled},
        {u"item.exchange.offer"_s, &GameClient::onItemExchangeOffer},
        {u"item.exchange.proposed"_s, &GameClient::onItemExchangeProposed},
        {u"item.exchange.completed"_s, &GameClient::onItemExchangeCompleted},
        {u"item.exchange.cancelled"_s, &GameClient::onItemExchangeCancelled},
        {u"trade.transferred"_s, &GameClient::onTradeTransferred},
        {u"friend.requested"_s, &GameClient::onFriendRequested},
        {u"friend.request.ignored"_s, &GameClient::onFriendRequestIgnored},
        {u"friend.added"_s, &GameClient::onFriendAdded},
        {u"link_stone.requested"_s, &GameClient::onLinkStoneRequested},
        {u"link_stone.request.accepted"_s, &GameClient::onLinkStoneRequestAccepted},
        {u"link_stone.request.ignored"_s, &GameClient::onLinkStoneRequestIgnored},
        {u"link_stone.created"_s, &GameClient::onLinkStoneCreated},
        {u"link_stone.description.updated"_s, &GameClient::onLinkStoneDescriptionUpdated},
        {u"link_stone.granted"_s, &GameClient::onLinkStoneGranted},
        {u"link_stone.kicked"_s, &GameClient::onLinkStoneKicked},
        {u"link_stone.permission.updated"_s, &GameClient::onLinkStonePermissionUpdated},
        {u"link_stone.left"_s, &GameClient::onLinkStoneLeft},
        {u"room.left"_s, &GameClient::onRoomLeft},
        {u"sublocation.unavailable"_s, &GameClient::onSubLocationUnavailable},
        {u"battle.participant_defeated"_s, &GameClient::onBattleParticipantDefeated},
        {u"error"_s, &GameClient::onError},
    };

    // Only reading and handling count as a failure of the event; the
    // notification and the end of the session run outside.
    std::optional<QString> sessionEndMessage;
    // An exception here becomes an error text, but whatever a handler changed before throwing
    // stays changed. Handlers therefore read their payload before they apply it.
    try {
        if (event.type == u"error"_s) {
            const QString code = event_payload::text(*event.payload, "code");
            // An idle timeout ends the session in any state. An invalid_session ends it only while
            // the client is not connected; on a live connection it goes through onError like other
            // errors.
            if (code == u"session_idle_timeout"_s
                || (code == u"invalid_session"_s && m_connectionStatus != ConnectionStatus::connected))
                sessionEndMessage = event_payload::text(*event.payload, "message", connectionLostText());
        }
        if (!sessionEndMessage) {
            // An unknown type yields a null handler and is passed over without an error, though
            // the listeners are still notified below.
            if (const Handler handler = kRoutes.value(event.type))
                (this->*handler)(event);
        }
    } catch (...) {
        setLastError(eventReadFailureText());
    }
    // Nothing of the client may be touched after this call, since the listeners it notifies may
    // destroy the client. It also sends its own notification, so the one below is skipped.
    if (sessionEndMessage) {
        handleServerSessionEnded(*sessionEndMessage);
        return;
    }
    // Runs after a failed event too, so that the error text reaches the screen.
    notify();
}

void GameClient::onSessionConnected(const GameEventModel& event)
{
    // The connection counts as made before the payload is read; a malformed payload does not undo
    // it.
    m_connectionStatus = ConnectionStatus::connected;
    m_reconnectDelay = std::chrono::seconds(1);
    m_connectionTimer.reset();
    try {
        handleSessionConnected(*event.payload);
    } catch (...) {
        // An inventory refresh owed by a lost craft answer goes out even
        // when the rest of the payload did not read.
        if (m_inventorySyncPending)
            syncInventoryAfterCraftTimeout();
        // Passed on so that handleEvent can set its error text.
        throw;
    }
    // On the normal path the refresh waits until the session state has been restored.
    if (m_inventorySyncPending)
        syncInventoryAfterCraftTimeout();
}

// Works in two steps: read everything, then apply. A read failure is held back until the chat
// reset, the location refresh and the sync commands are done, and is thrown only at the end.
void GameClient::handleSessionConnected(const Json& payload)
{
    // The payload is read whole before any of it is applied, so a malformed
    // one leaves no half-restored session behind.
    std::exception_ptr unreadable;
    QString locationId;
    QString subLocationId;
    std::optional<CharacterModel> character;
    try {
        // The value itself is dropped; it is read so that a malformed one fails together with the
        // rest of the payload.
        static_cast<void>(json::readBool(payload, "allow_test_gold"));
        const Json& room = json::readObjectOrEmpty(payload, "current_room");
        // Empty ids stand for being in no room, the same form reconcileRoomBeforeRestore uses for
        // the local side.
        locationId = json::readText(room, "location_id");
        subLocationId = json::readText(room, "sub_location_id");
        if (const Json* object = event_payload::object(payload, "character"))
            character = CharacterModel::fromJson(*object);
    } catch (...) {
        // Kept and not thrown at once, because the steps below are needed on a new connection even
        // when the payload is unreadable.
        unreadable = std::current_exception();
    }

    clearAllChatHistory();
    refreshLocationsAfterReconnect();
    if (!unreadable) {
        // Skipped for an unreadable payload: its empty ids would look like having left the room
        // and would throw away the local state.
        reconcileRoomBeforeRestore(locationId, subLocationId);
        if (character) {
            // The client and the session each hold the character, so both are replaced together.
            m_character = character;
            if (m_session)
                m_session = m_session->withCharacter(*character);
        }
    }
    // Nothing goes out in the background; the foreground sends these then.
    if (m_appBackgrounded)
        m_sessionSyncsOwed = true;
    sendSessionSyncs();
    if (unreadable)
        std::rethrow_exception(unreadable);
}

// Asks for the state a new connection may have missed. The commands carry an empty payload, and
// the answers come back later as ordinary events.
void GameClient::sendSessionSyncs()
{
    for (const QString& type : {u"social.sync"_s, u"quest.sync"_s, u"craft.sync"_s})
        send(event_payload::command(type));
}

// Drops local state that belongs to a room the server no longer has the player in. If the client
// is at town/shop and the server says town with no sublocation, the shop, trade and battle state
// goes but the location members stay. If the server says field, the location members go too.
void GameClient::reconcileRoomBeforeRestore(const QString& locationId, const QString& subLocationId)
{
    const QString localLocationId = m_location ? m_location->id : QString();
    const QString localSubLocationId = m_subLocation ? m_subLocation->id : QString();
    // In the same room everything is kept, so a short break in the connection does not close an
    // open shop, trade or battle.
    if (locationId == localLocationId && subLocationId == localSubLocationId)
        return;
    m_subLocation.reset();
    m_shop.reset();
    m_bankState.reset();
    m_bazaar.reset();
    m_subLocationMembers = {};
    m_isCollecting = false;
    m_collectionResultMessage.reset();
    m_isOpeningChest = false;
    m_chestResultMessage.reset();
    m_pendingDefeatEvent.reset();
    m_tradeSession.reset();
    m_incomingTradeSession.reset();
    m_exchangeOffer.reset();
    clearQuestObjectiveDialogue(false);
    m_battle.reset();
    m_battleReward.reset();
    m_lastBattleAction.reset();
    m_isJoiningRoom = false;
    // A move inside the same location keeps the member list and the direct channel; a different
    // location ends both.
    if (locationId != localLocationId) {
        m_locationMembers = {};
        if (m_selectedChatChannel == ChatChannel::direct)
            m_selectedChatChannel = ChatChannel::location;
    }
}

Pending<void> GameClient::refreshLocationsAfterReconnect()
{
    if (m_appBackgrounded) {
        // In the background the refresh is only noted as owed, and the caller gets a success
        // without any request having been made.
        m_locationsRefreshPending = true;
        return Pending<void>::settled(Result<void>::success());
    }
    return refreshLocations();
}

void GameClient::clearAllChatHistory()
{
    m_chatHistories.clear();
    m_chatMessages = {};
    m_directChats = {};
    m_selectedDirectChatId.reset();
    // The direct chats are gone now, so that channel would have nothing to show.
    if (m_selectedChatChannel == ChatChannel::direct)
        m_selectedChatChannel = ChatChannel::location;
    m_locationChatStartedAt.reset();
}

void GameClient::onError(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    const QString code = event_payload::text(payload, "code");
    const QString message = event_payload::text(payload, "message", serverErrorText());
    // The three flags are copied before they are cleared, because the place where the message
    // appears depends on what was running.
    const bool wasCrafting = m_isCrafting;
    const bool wasCollecting = m_isCollecting;
    const bool wasOpeningChest = m_isOpeningChest;

    // There are no request ids: one error ends every wait at once.
    m_craftResponseTimer.reset();
    m_inventorySyncPending = false;
    m_isCrafting = false;
    m_isCollecting = false;
    m_collectionResultMessage.reset();
    m_isOpeningChest = false;
    // Only an interrupted chest shows the message; otherwise a leftover chest text is removed.
    m_chestResultMessage = wasOpeningChest ? std::optional(message) : std::nullopt;
    // Crafting is tested first, so when a craft and a collection were both running the message
    // goes to the craft panel alone.
    if (wasCrafting) {
        // The craft panel shows it instead of a toast.
        ++m_craftResultVersion;
        // The version was raised with this result, so the same message twice in a row still counts
        // as two results.
        m_craftResultMessage = message;
        m_craftResultIsError = true;
        setLastError(std::nullopt);
    } else if (wasCollecting && code == u"collection_depleted"_s) {
        // A spot that ran empty during collecting is not shown as an error. The same code without
        // a running collection falls through to the general case.
        setLastError(std::nullopt);
    } else {
        setLastError(message);
    }
    abandonRoomJoin();
}

void GameClient::handleServerSessionEnded(const QString& message)
{
    // Only the first call does anything, so a repeated report neither closes nor notifies again.
    if (m_serverSessionEnded)
        return;
    m_serverSessionEnded = true;
    m_session.reset();
    m_connectionStatus = ConnectionStatus::disconnected;
    // Set before the notification below, so listeners see the reason together with the
    // disconnected state.
    setLastError(message);
    m_reconnectTimer.reset();
    m_connectionTimer.reset();
    m_craftResponseTimer.reset();
    ++m_socketGeneration;
    giveUpOpening();
    // The member is already null while the subscription is torn down, and the subscription goes
    // before the socket is closed. Code that runs during either step finds no half-closed
    // connection in the members.
    std::exchange(m_socketSubscription, nullptr).reset();
    if (const auto socket = std::exchange(m_socket, nullptr))
        socket->close();
    // A listener may delete the client during notify. The pointer then turns null, and it must be
    // tested first because m_disposed can no longer be read.
    const QPointer<GameClient> self(this);
    notify();
    if (!self || m_disposed)
        return;
    // Comes last, after the listeners have seen the final state, and not at all if one of them
    // disposed of the client.
    reportSessionLost();
}

} // namespace ov
