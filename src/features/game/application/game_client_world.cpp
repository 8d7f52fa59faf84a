/*
 * Moves the character between locations and the rooms inside them, works chests, collection points
 * and quests, and follows the server's events about them. A command checks its conditions, marks
 * what it waits for and sends; the on... and handle... methods later read the event and replace
 * the state. What a change of room drops is decided in the resetRoomFor... methods. Travel shows
 * before it is confirmed, so m_travelOrigin keeps the old place until a location state arrives or
 * abandonRoomJoin puts it back.
 */
#include "features/game/application/game_client.h"

#include "core/json/repeated_list_reader.h"
#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/game/data/equipment/equipment_slots.h"
#include "features/game/application/game_client_payload.h"

#include <algorithm>

// The world: locations, rooms, chests, collection points and quests.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QString requiredSkillText(const QString& skillName, std::int64_t level)
{
    return isolated(skillName) + u"Lv."_s + QString::number(level) + u"が必要です"_s;
}

// A direct conversation belongs to the room it was started in.
void leaveDirectChannel(ChatChannel& channel)
{
    if (channel == ChatChannel::direct)
        channel = ChatChannel::location;
}

// Quantity and silver choose among four texts. Two items and 50 silver give the line with both,
// though the number of items is not told. The combined case has to be tested first, or the silver
// would go unmentioned.
QString chestFindingLine(const Json& payload)
{
    const Json* item = event_payload::object(payload, "item");
    const QString name = item ? event_payload::text(*item, "name", u"アイテム"_s) : u"アイテム"_s;
    const std::int64_t quantity = event_payload::number(payload, "quantity");
    const std::int64_t silver = event_payload::number(payload, "silver");
    if (quantity >= 1 && silver >= 1)
        return isolated(name) + u"と"_s + formatSilver(silver) + u"を宝箱から取得しました"_s;
    if (quantity >= 1)
        return isolated(name) + u"を宝箱から取得しました"_s;
    if (silver >= 1)
        return formatSilver(silver) + u"を宝箱から取得しました"_s;
    return u"宝箱からは何も見つかりませんでした"_s;
}

// The server is told the id alone; the rest of the definition stays here.
Json questPayload(const QuestDefinitionModel& quest)
{
    Json payload = Json::object();
    payload["quest_id"] = json::toJsonText(quest.id);
    return payload;
}

enum class RoomKind { location, subLocation };

// The member lists read last on this thread, one for each kind of room. A
// record depends on its element alone, so whichever client read it, the
// records handed back are those of a fresh read.
json::RepeatedListReader<MemberModel>& memberReader(RoomKind room)
{
    // Each thread has its own pair, so no lock is needed, but the reference handed back must stay
    // on its thread.
    thread_local json::RepeatedListReader<MemberModel> readers[2];
    return readers[room == RoomKind::location ? 0 : 1];
}

// As GameClient::parseMembers, over the members of the event's payload.
QList<MemberModel> readMembers(const GameEventModel& event, json::RepeatedListReader<MemberModel>& reader)
{
    const Json* value = json::find(*event.payload, "members");
    if (!value || !value->is_array())
        return {};
    // This shared_ptr points at the array but shares ownership of the whole payload, so the array
    // lives as long as anyone holds the pointer.
    return reader.read(std::shared_ptr<const Json>(event.payload, value), &MemberModel::fromJson);
}

} // namespace

// Stops an action at 0 CP. Without a character the CP is unknown and the action passes, so methods
// that read the character, such as openChest, still have to test m_character themselves.
bool GameClient::passesCPGuard() const
{
    return !m_character || m_character->cp >= 1;
}

Pending<void> GameClient::refreshLocations()
{
    Promise<void> done;
    m_apiClient.fetchLocations().then(this, [this, done](Result<QList<LocationModel>> fetched) {
        // A failed refresh is silent: the list on screen stays as it was.
        if (fetched.hasValue() && !m_disposed && !fetched.get().isEmpty()) {
            // An empty answer does not get here either, so it cannot wipe the list.
            m_locations = std::move(fetched).get();
            // m_location is a copy of its own and would keep the old data. When its id is no
            // longer listed, that copy stays.
            if (m_location) {
                const QString id = m_location->id;
                const auto found = std::find_if(m_locations.cbegin(), m_locations.cend(),
                                                [&id](const LocationModel& entry) { return entry.id == id; });
                if (found != m_locations.cend())
                    m_location = *found;
            }
            notify();
        }
        // Settled as a success whatever happened, disposal included, so waiting callers go on.
        done.settle(Result<void>::success());
    });
    return done.pending();
}

// Starts travel, either to a neighbour or through a target of the current location. Nothing
// changes until every check has passed; then the origin is saved, the room reset and the command
// sent, in that order.
void GameClient::selectLocation(const LocationModel& destination, const std::optional<QString>& targetId)
{
    if (!passesCPGuard() || !canSend())
        return;
    if (m_location && m_location->id == destination.id)
        return;
    // A target counts when it belongs to the current location, is available and leads to this very
    // destination. Without a current location no target can match.
    bool throughTarget = false;
    if (m_location && targetId) {
        throughTarget = std::any_of(m_location->targets.cbegin(), m_location->targets.cend(),
                                    [&](const TargetModel& target) {
                                        return target.id == *targetId && target.available
                                               && target.destinationLocationId == destination.id;
                                    });
    }
    // A target that was named but does not lead there ends the attempt, even if the destination is
    // also a neighbour.
    if (targetId && !throughTarget)
        return;
    // Without a current location there are no neighbours to check against, so any destination
    // passes.
    if (m_location && !throughTarget && !m_location->neighborLocationIds.contains(destination.id))
        return;

    // Must come before the reset, which overwrites the location and empties its members.
    m_travelOrigin = TravelOrigin{m_location, m_locationMembers, m_locationChatStartedAt};
    resetRoomForTravel(destination);
    setLastError(std::nullopt);
    // Marks the join as pending, which handleLocationState also uses to tell that the location
    // chat starts anew.
    m_isJoiningRoom = true;
    armWaitDeadline(m_roomJoinDeadline, &GameClient::m_isJoiningRoom);
    notify();

    Json payload = Json::object();
    payload["location_id"] = json::toJsonText(destination.id);
    if (targetId)
        payload["target_id"] = json::toJsonText(*targetId);
    send(event_payload::command(u"room.join"_s, std::move(payload)));
}

// Changes nothing in the client and starts no wait, unlike travel; it only sends the target's id.
void GameClient::selectTarget(const TargetModel& target)
{
    if (!passesCPGuard() || !target.available || !canSend())
        return;
    Json payload = Json::object();
    payload["target_id"] = json::toJsonText(target.id);
    send(event_payload::command(u"target.select"_s, std::move(payload)));
}

void GameClient::leaveSubLocation()
{
    // No CP is asked for, so a character at 0 CP can still leave. The room stays on screen until
    // handleRoomLeft runs; only the result messages go at once.
    if (!m_subLocation || !canSend())
        return;
    m_collectionResultMessage.reset();
    m_chestResultMessage.reset();
    Json payload = Json::object();
    payload["scope"] = "sublocation";
    send(event_payload::command(u"room.leave"_s, std::move(payload)));
}

// Checks the room first, then the character's skill, then a running attempt and the connection.
// The first failure ends it, so at most one of the texts here is shown.
void GameClient::openChest()
{
    if (!passesCPGuard())
        return;
    // Being outside a sub location is treated like a room whose chest has not appeared.
    const std::optional<ChestPointModel> chest = m_subLocation ? m_subLocation->chest : std::nullopt;
    if (!chest || !chest->available) {
        showError(u"宝箱が出現していません"_s);
        return;
    }
    if (chest->remainingQuantity <= 0) {
        showError(u"宝箱は開錠済みです"_s);
        return;
    }
    if (!m_character)
        return;
    // The highest level under the wanted id counts: entries of 2 and 5 give 5. A character without
    // the skill stays at 0, which is enough only for a chest that asks for 0.
    std::int64_t level = 0;
    for (const UnlockingSkillModel& skill : m_character->unlockingSkills) {
        if (skill.id == chest->unlockingSkillId)
            level = std::max(level, skill.level);
    }
    if (level < chest->unlockingSkillLevel) {
        showError(requiredSkillText(chest->unlockingSkillName, chest->unlockingSkillLevel));
        return;
    }
    // A second command is held back until the first is completed or cancelled, or a change of room
    // ends the wait.
    if (m_isOpeningChest) {
        showError(u"すでに宝箱を開錠中です"_s);
        return;
    }
    if (!canSend())
        return;
    m_isOpeningChest = true;
    m_chestResultMessage.reset();
    armWaitDeadline(m_chestDeadline, &GameClient::m_isOpeningChest);
    send(event_payload::command(u"chest.open"_s));
    notify();
}

// Takes the same course as openChest, with one more condition: a fitting tool has to be equipped.
void GameClient::startCollection()
{
    if (!passesCPGuard())
        return;
    const std::optional<CollectionPointModel> point = m_subLocation ? m_subLocation->collection : std::nullopt;
    if (!point || !point->available) {
        showError(u"収集地点が出現していません"_s);
        return;
    }
    if (point->remainingQuantity <= 0) {
        showError(u"収集地点の資源が枯れています"_s);
        return;
    }
    if (!m_character)
        return;
    const QList<CollectionSkillModel>& skills = m_character->collectionSkills;
    // The first entry with the id decides here, whereas openChest takes the highest level. No
    // entry counts as level 0.
    const auto skill = std::find_if(skills.cbegin(), skills.cend(),
                                    [&](const CollectionSkillModel& entry) { return entry.id == point->skillId; });
    const std::int64_t level = skill != skills.cend() ? skill->level : 0;
    if (level < point->skillLevel) {
        showError(requiredSkillText(point->skillName, point->skillLevel));
        return;
    }
    // A point may ask for the tool of another skill than its own. An empty requirement means the
    // point's own skill, and when that is empty too, no tool is needed.
    const QString toolSkillId = point->requiredToolSkillId.isEmpty() ? point->skillId : point->requiredToolSkillId;
    if (!toolSkillId.isEmpty()) {
        const QString slot = artisanToolSlotFor(toolSkillId);
        const QList<EquipmentModel>& tools = m_character->artisanEquipment;
        // Both the skill and the slot have to match, so a tool of the right skill in another slot
        // does not count.
        const bool equipped = std::any_of(tools.cbegin(), tools.cend(), [&](const EquipmentModel& tool) {
            return tool.collectionSkillId == toolSkillId && tool.artisanSlot == slot;
        });
        if (!equipped) {
            showError(u"対応する収集道具を装備してください"_s);
            return;
        }
    }
    if (m_isCollecting) {
        showError(u"すでに収集中です"_s);
        return;
    }
    if (!canSend())
        return;
    // The same flag is set by onCollectionStarted; setting it here already blocks a second attempt
    // before the server answers.
    m_isCollecting = true;
    m_collectionResultMessage.reset();
    setLastError(std::nullopt);
    armWaitDeadline(m_collectionDeadline, &GameClient::m_isCollecting);
    send(event_payload::command(u"collection.start"_s));
    notify();
}

void GameClient::completeDefeatTransition()
{
    if (!m_pendingDefeatEvent)
        return;
    // Taken out before the room is left, so a second call does nothing and onRoomLeft no longer
    // holds back later events.
    const GameEventModel defeat = *std::exchange(m_pendingDefeatEvent, std::nullopt);
    handleRoomLeft(defeat);
    notify();
}

void GameClient::syncQuests()
{
    if (canSend())
        send(event_payload::command(u"quest.sync"_s));
}

void GameClient::talkToQuestNpc()
{
    if (passesCPGuard() && canSend())
        send(event_payload::command(u"quest.talk"_s));
}

void GameClient::acceptQuest(const QuestDefinitionModel& quest)
{
    if (passesCPGuard() && canSend())
        send(event_payload::command(u"quest.accept"_s, questPayload(quest)));
}

void GameClient::declineQuest(const QuestDefinitionModel& quest)
{
    // Turning an offer down costs nothing, so it needs no CP.
    if (canSend())
        send(event_payload::command(u"quest.decline"_s, questPayload(quest)));
}

void GameClient::completeQuest(const QuestDefinitionModel& quest)
{
    if (passesCPGuard() && canSend())
        send(event_payload::command(u"quest.complete"_s, questPayload(quest)));
}

// With nothing to clear it neither raises the version nor notifies. The room resets pass false, so
// the screens are not told while a reset is only half done.
void GameClient::clearQuestObjectiveDialogue(bool notify)
{
    if (m_questObjectiveDialogue.isEmpty() && m_questObjectiveDialogueQuestId.isEmpty()
        && m_questObjectiveDialogueSubLocationId.isEmpty())
        return;
    m_questObjectiveDialogue = {};
    m_questObjectiveDialogueQuestId.clear();
    m_questObjectiveDialogueSubLocationId.clear();
    // Raised on clearing as well as on new lines in onQuestUpdated, so the same lines arriving
    // twice still count as a change.
    ++m_questObjectiveDialogueVersion;
    // The parameter hides the method of the same name, hence this->.
    if (notify)
        this->notify();
}

// ---- The room reset table

void GameClient::resetRoomForTravel(const LocationModel& destination)
{
    // The destination shows before the server confirms it.
    m_location = destination;
    // The sub location is not part of m_travelOrigin: a join that fails leads back to the
    // location, not into the room the character had entered there.
    m_subLocation.reset();
    m_locationMembers = {};
    m_subLocationMembers = {};
    endPointWaits();
    m_pendingDefeatEvent.reset();
    dropTrades();
    dropBattle();
    leaveDirectChannel(m_selectedChatChannel);
    m_chatMessages = {};
    resetLocationChatSession();
}

void GameClient::resetRoomForAnotherLocation()
{
    // Location and members are left alone, because handleLocationState has stored the new ones
    // before it calls this.
    m_subLocation.reset();
    m_shop.reset();
    m_bankState.reset();
    m_bazaar.reset();
    m_subLocationMembers = {};
    endPointWaits();
    m_pendingDefeatEvent.reset();
    dropTrades();
    // A battle still held is shown to its end, with its reward.
    if (!m_battle)
        dropBattle();
    leaveDirectChannel(m_selectedChatChannel);
    m_chatMessages = {};
}

void GameClient::resetRoomForSubLocation(SubLocationModel subLocation, std::optional<ShopModel> shop,
                                         std::optional<BazaarModel> bazaar, QList<MemberModel> members)
{
    // Everything about the room is replaced, shop and bazaar even by nothing, so none of the
    // previous room's remains. This holds for a repeated state of the same room too: it also ends
    // the waits and drops the battle.
    m_subLocation = std::move(subLocation);
    m_shop = std::move(shop);
    m_bankState.reset();
    m_bazaar = std::move(bazaar);
    m_subLocationMembers = std::move(members);
    endPointWaits();
    clearQuestObjectiveDialogue(false);
    dropBattle();
    // The location channel shows the room's own chat.
    restoreSelectedChatMessages();
}

void GameClient::resetRoomForLeftSubLocation()
{
    // The battle is not touched here; handleRoomLeft decides about it afterwards.
    m_subLocation.reset();
    m_shop.reset();
    m_bankState.reset();
    m_bazaar.reset();
    m_subLocationMembers = {};
    endPointWaits();
    clearQuestObjectiveDialogue(false);
    restoreSelectedChatMessages();
}

void GameClient::resetRoomForLeftLocation()
{
    m_location.reset();
    m_subLocation.reset();
    m_locationMembers = {};
    m_subLocationMembers = {};
    m_collectionResultMessage.reset();
    m_chestResultMessage.reset();
    dropTrades();
    dropBattle();
    leaveDirectChannel(m_selectedChatChannel);
    m_chatMessages = {};
    clearLocationChatHistory();
}

// The three go together. Even with no battle held, a reward or last action may be left over, which
// is why some callers use this in just that case.
void GameClient::dropBattle()
{
    m_battle.reset();
    m_battleReward.reset();
    m_lastBattleAction.reset();
}

void GameClient::dropTrades()
{
    m_tradeSession.reset();
    m_incomingTradeSession.reset();
    m_exchangeOffer.reset();
    m_abandonedTradeOpenings.clear();
}

void GameClient::endPointWaits()
{
    // A wait belongs to the point it was started at. A flag left set would make openChest or
    // startCollection refuse in the next room as already busy.
    m_isCollecting = false;
    m_isOpeningChest = false;
    m_collectionResultMessage.reset();
    m_chestResultMessage.reset();
}

void GameClient::abandonRoomJoin()
{
    // Both are emptied before the test, so a second call undoes nothing, and an origin without a
    // pending join cannot be put back later.
    const bool wasJoining = std::exchange(m_isJoiningRoom, false);
    const std::optional<TravelOrigin> origin = std::exchange(m_travelOrigin, std::nullopt);
    if (!wasJoining || !origin)
        return;
    // Without this the client would show, and travel on from, a location
    // the character never reached.
    m_location = origin->location;
    m_locationMembers = origin->locationMembers;
    m_locationChatStartedAt = origin->locationChatStartedAt;
    restoreSelectedChatMessages();
}

// ---- Events

void GameClient::handleLocationState(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    const Json* object = event_payload::object(payload, "location");
    if (!object)
        return;
    // Read whole before anything changes.
    LocationModel next = LocationModel::fromJson(*object);
    QList<MemberModel> members = readMembers(event, memberReader(RoomKind::location));

    // Both are read before the lines below overwrite them. After selectLocation from A to B,
    // m_location is already B, so B's state gives isNew false and joinWasPending true. If the
    // server moves the character from A to C unasked, isNew is true.
    const bool isNew = !m_location || m_location->id != next.id;
    const bool joinWasPending = m_isJoiningRoom;
    // Worked on as a copy and stored only when the id is found, so an unlisted location is shown
    // but not added to the list.
    QList<LocationModel> locations = m_locations;
    bool listed = false;
    for (LocationModel& entry : locations) {
        if (entry.id == next.id) {
            entry = next;
            listed = true;
        }
    }
    m_location = std::move(next);
    m_isJoiningRoom = false;
    m_travelOrigin.reset();
    if (listed)
        m_locations = std::move(locations);
    m_locationMembers = std::move(members);
    // A repeated state of the same location, with no join pending and a start already set, leaves
    // the chat as it is.
    const bool chatRestarts = isNew || joinWasPending || !m_locationChatStartedAt;
    // The start is the event's own time, not a reading of m_clock.
    if (chatRestarts)
        m_locationChatStartedAt = event.occurredAt;
    if (isNew) {
        resetRoomForAnotherLocation();
        if (canSend())
            send(event_payload::command(u"quest.sync"_s));
    }
    // Has to follow resetRoomForAnotherLocation, which empties m_chatMessages and would throw the
    // restored messages away.
    if (chatRestarts)
        restoreSelectedChatMessages();
}

void GameClient::handleSubLocationState(const Json& payload)
{
    const Json* object = event_payload::object(payload, "sub_location");
    if (!object)
        return;
    // The point states may come beside the room rather than inside it.
    Json room = *object;
    // Written over the copy of the room, so a point state beside the room wins over one inside it.
    if (const Json* collection = event_payload::object(payload, "collection"))
        room["collection"] = *collection;
    if (const Json* chest = event_payload::object(payload, "chest"))
        room["chest"] = *chest;
    // Read whole before anything changes.
    SubLocationModel subLocation = SubLocationModel::fromJson(room);
    std::optional<ShopModel> shop = json::readRecordIfObject(payload, "shop", &ShopModel::fromJson);
    std::optional<BazaarModel> bazaar = json::readRecordIfObject(payload, "bazaar", &BazaarModel::fromJson);
    // Only a plain reference to the payload is at hand here, while readMembers needs the event's
    // shared pointer.
    QList<MemberModel> members = parseMembers(json::find(payload, "members"));
    std::optional<QuestStateModel> quest = json::readRecordIfObject(payload, "quest", &QuestStateModel::fromJson);

    resetRoomForSubLocation(std::move(subLocation), std::move(shop), std::move(bazaar), std::move(members));
    // A room state that brings no quest keeps the quest state already known.
    if (quest)
        m_questState = std::move(quest);
}

void GameClient::handlePresence(const GameEventModel& event)
{
    // Any other scope is taken to be the location's.
    const bool inSubLocation = event.scopeType == u"sublocation";
    QList<MemberModel> members =
        readMembers(event, memberReader(inSubLocation ? RoomKind::subLocation : RoomKind::location));
    if (inSubLocation) {
        // Members of a room other than the one shown are dropped, so an event that arrives after a
        // move cannot fill the new room with the old one's members.
        if (m_subLocation && m_subLocation->id == event.subLocationId)
            m_subLocationMembers = std::move(members);
    } else if (m_location && m_location->id == event.locationId) {
        m_locationMembers = std::move(members);
    }
}

// Anything but an array gives an empty list, and elements that are not objects are skipped: two
// objects with a number between them give two members.
QList<MemberModel> GameClient::parseMembers(const Json* value)
{
    QList<MemberModel> members;
    if (!value || !value->is_array())
        return members;
    for (const Json& element : *value) {
        if (element.is_object())
            members.append(MemberModel::fromJson(element));
    }
    return members;
}

void GameClient::handleRoomLeft(const GameEventModel& event)
{
    if (event.scopeType == u"sublocation") {
        // All of this is worked out before the reset, which clears the sub location that
        // activeHere looks at.
        const bool battleHeld = m_battle.has_value();
        // An active battle is in the room being left when its own id says so, or when that room is
        // the battle room on screen.
        const bool activeHere =
            battleHeld && m_battle->status == u"active"
            && (m_battle->subLocationId == event.subLocationId
                || (m_subLocation && m_subLocation->activityType == u"battle"
                    && m_subLocation->id == event.subLocationId));
        const QString playerId = ownPlayerId();
        // Either sign is enough: a character at 0 CP, or the player's own entry in the battle
        // marked as defeated.
        const bool defeated =
            (m_character && m_character->cp == 0)
            || (battleHeld && std::any_of(m_battle->participants.cbegin(), m_battle->participants.cend(),
                                          [&](const BattleParticipantModel& participant) {
                                              return participant.playerId == playerId
                                                     && participant.status == u"defeated";
                                          }));
        // After this an active battle fought here is kept but closed as defeated or left, so its
        // end can still be shown. A battle that was already over stays unchanged, and without one
        // only leftovers are dropped.
        resetRoomForLeftSubLocation();
        if (activeHere)
            m_battle = m_battle->copyWith(m_clock.now(), defeated ? u"defeated"_s : u"left"_s);
        if (!battleHeld)
            dropBattle();
    } else if (event.scopeType == u"location") {
        // A location left takes everything with it, the battle included. Events of other scopes
        // change nothing.
        resetRoomForLeftLocation();
    }
}

void GameClient::handleChestUpdated(const Json& payload)
{
    if (!m_subLocation)
        return;
    ChestPointModel chest = ChestPointModel::fromJson(payload);
    // The update must carry the id of the chest on show. One for an earlier room is ignored, and
    // an update cannot add a chest to a room that has none.
    if (chest.id.isEmpty() || !m_subLocation->chest || m_subLocation->chest->id != chest.id)
        return;
    SubLocationModel next = *m_subLocation;
    next.chest = std::move(chest);
    m_subLocation = std::move(next);
}

void GameClient::handleCollectionUpdated(const Json& payload)
{
    if (!m_subLocation)
        return;
    CollectionPointModel point = CollectionPointModel::fromJson(payload);
    // The same rule as for chests: only the collection point already on show is updated.
    if (point.id.isEmpty() || !m_subLocation->collection || m_subLocation->collection->id != point.id)
        return;
    SubLocationModel next = *m_subLocation;
    next.collection = std::move(point);
    m_subLocation = std::move(next);
}

void GameClient::handleQuestState(const Json& payload)
{
    // Replaced as a whole; nothing of the earlier state is merged in.
    m_questState = QuestStateModel::fromJson(payload);
}

void GameClient::onLocationState(const GameEventModel& event)
{
    handleLocationState(event);
}

void GameClient::onSubLocationState(const GameEventModel& event)
{
    handleSubLocationState(*event.payload);
}

void GameClient::onPresenceUpdated(const GameEventModel& event)
{
    handlePresence(event);
}

void GameClient::onSubLocationEntered(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    // An entry the player chose passes without a message. The room's contents are taken from the
    // sub location state, not from this event.
    if (event_payload::isTrue(payload, "forced"))
        setLastError(event_payload::text(payload, "message", u"アクティブなモンスターに襲われました"_s));
}

void GameClient::onRoomLeft(const GameEventModel& event)
{
    // The defeat transition leaves the room when the death has been shown.
    if (m_pendingDefeatEvent && event.scopeType == u"sublocation")
        return;
    handleRoomLeft(event);
}

void GameClient::onSubLocationUnavailable(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    const bool exhausted = event_payload::isTrue(payload, "exhausted");
    // For an exhausted room there is no text, and passing nullopt clears the last error instead of
    // leaving an old one on screen.
    const std::optional<QString> message =
        exhausted ? std::nullopt : std::optional(event_payload::text(payload, "message", u"モンスターが姿を消した"_s));
    // Called directly and not through onRoomLeft, so a pending defeat does not hold this back.
    handleRoomLeft(event);
    setLastError(message);
}

void GameClient::onChestStarted(const GameEventModel& /*event*/)
{
    // The server is at work on it: the wait gets its time again.
    m_isOpeningChest = true;
    armWaitDeadline(m_chestDeadline, &GameClient::m_isOpeningChest);
    m_chestResultMessage.reset();
    setLastError(std::nullopt);
}

void GameClient::onChestCompleted(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    m_isOpeningChest = false;
    // The finding always gives a first line, even for an empty chest, so the message is never
    // blank. One item and a trap that takes 5 CP give two lines.
    QStringList lines{chestFindingLine(payload)};
    const std::int64_t cpDamage = event_payload::number(payload, "trap_cp_damage");
    const std::int64_t poisonDamage = event_payload::number(payload, "trap_poison_damage");
    // Raised once for a chest, even when it both hurts and poisons, so two trapped chests in a row
    // differ though their texts may be equal.
    if (cpDamage > 0 || poisonDamage > 0)
        ++m_chestTrapVersion;
    if (cpDamage > 0)
        lines.append(u"罠が発動し、CPが"_s + QString::number(cpDamage) + u"減少しました"_s);
    if (poisonDamage > 0)
        lines.append(u"罠が発動し、毒を受けました"_s);
    m_chestResultMessage = lines.join(u'\n');
    setLastError(std::nullopt);
}

void GameClient::onChestUpdated(const GameEventModel& event)
{
    handleChestUpdated(*event.payload);
}

void GameClient::onChestCancelled(const GameEventModel& event)
{
    m_isOpeningChest = false;
    m_chestResultMessage.reset();
    const QString message = event_payload::text(*event.payload, "message");
    // Without a message the last error stays as it was; the wait and its result are gone either
    // way.
    if (!message.isEmpty())
        setLastError(message);
}

void GameClient::onCollectionStarted(const GameEventModel& /*event*/)
{
    m_isCollecting = true;
    // As with chests, the wait is timed anew from the server's start.
    armWaitDeadline(m_collectionDeadline, &GameClient::m_isCollecting);
    m_collectionResultMessage.reset();
    setLastError(std::nullopt);
}

void GameClient::onCollectionCompleted(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    m_isCollecting = false;
    if (event_payload::number(payload, "quantity") < 1) {
        m_collectionResultMessage = u"何も収集できなかった"_s;
    } else {
        const Json* item = event_payload::object(payload, "item");
        // Trimmed, so a name of blanks alone also falls back to the general word for material
        // below.
        const QString name = item ? event_payload::text(*item, "name").trimmed() : QString();
        m_collectionResultMessage = (name.isEmpty() ? u"素材"_s : isolated(name)) + u"を収集した"_s;
    }
    setLastError(std::nullopt);
}

void GameClient::onCollectionUpdated(const GameEventModel& event)
{
    handleCollectionUpdated(*event.payload);
}

void GameClient::onCollectionCancelled(const GameEventModel& event)
{
    m_isCollecting = false;
    m_collectionResultMessage.reset();
    const QString message = event_payload::text(*event.payload, "message");
    if (!message.isEmpty())
        setLastError(message);
}

void GameClient::onQuestState(const GameEventModel& event)
{
    handleQuestState(*event.payload);
}

void GameClient::onQuestUpdated(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    // Asks the server for a fresh quest state, which handleQuestState then stores; the message and
    // dialogue below are handled without waiting for it.
    if (event_payload::isTrue(payload, "refresh_state"))
        syncQuests();
    const QString message = event_payload::text(payload, "message");
    if (!message.isEmpty())
        setLastError(message);
    const Json* dialogue = json::find(payload, "dialogue");
    // An event without a dialogue array leaves the current dialogue alone, while an empty array
    // replaces it with no lines.
    if (!dialogue || !dialogue->is_array())
        return;
    QStringList lines;
    for (const Json& line : *dialogue) {
        if (line.is_string())
            lines.append(json::toText(line, "dialogue"));
    }
    // Both ids are read before any member changes, so the stored lines do not end up beside the
    // ids of another quest or room.
    QString questId = event_payload::text(payload, "quest_id");
    QString subLocationId = event_payload::text(payload, "sub_location_id");
    m_questObjectiveDialogue = std::move(lines);
    m_questObjectiveDialogueQuestId = std::move(questId);
    m_questObjectiveDialogueSubLocationId = std::move(subLocationId);
    ++m_questObjectiveDialogueVersion;
}

} // namespace ov
