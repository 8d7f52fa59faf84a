/*
 * Builds the JSON a game server would send and feeds it to a GameClient through a
 * GameSessionFixture. Small builders nest into larger ones: travel targets go into locations,
 * member ids into member lists, and rooms or locations into state payloads. The same home location
 * goes into the scripted HTTP list and into the model that tests compare against, so the two
 * agree. connectAtHome comes first, because deliver and enterRoom act on the client it returns.
 */
#pragma once

// Rooms and points as the server sends them, for the GameClient tests that
// move a character about. Three locations: "loc-1" (neighbour "loc-2", with
// travel targets to "loc-3"), "loc-2" and the remote "loc-3".

#include "features/game/application/game_client.h"
#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <optional>

namespace ov::test::world {

// The id doubles as the name, so a test can look for the same text in either field. Availability
// is the one part that separates an open way from a closed one.
inline Json travelTarget(const QString& id, const QString& destination, bool available = true)
{
    Json target = Json::object();
    target["id"] = json::toJsonText(id);
    target["name"] = json::toJsonText(id);
    target["target_type"] = "travel";
    target["activity_type"] = "travel";
    target["destination_location_id"] = json::toJsonText(destination);
    target["available"] = available;
    return target;
}

// Neighbours are given as bare ids and need not exist elsewhere. With no targets passed, the field
// is an empty list rather than null.
inline Json location(const QString& id, const QStringList& neighbours, const Json& targets = Json::array())
{
    Json location = Json::object();
    location["id"] = json::toJsonText(id);
    location["name"] = json::toJsonText(id);
    location["description"] = "";
    location["targets"] = targets;
    Json ids = Json::array();
    for (const QString& neighbour : neighbours)
        ids.push_back(json::toJsonText(neighbour));
    location["neighbor_location_ids"] = ids;
    return location;
}

// loc-1's targets: "t-gate" to loc-3, "t-closed" to loc-3 but unavailable,
// "t-north" to loc-2.
inline Json homeLocation(const QString& name = QStringLiteral("loc-1"))
{
    Json targets = Json::array({travelTarget(QStringLiteral("t-gate"), QStringLiteral("loc-3")),
                                travelTarget(QStringLiteral("t-closed"), QStringLiteral("loc-3"), false),
                                travelTarget(QStringLiteral("t-north"), QStringLiteral("loc-2"))});
    Json home = location(QStringLiteral("loc-1"), {QStringLiteral("loc-2")}, targets);
    // Replaces the name after the location is built and leaves the id at "loc-1", so
    // homeLocation("X") is the same place under a new name, as when a test checks that a later
    // state updates what the client shows.
    home["name"] = json::toJsonText(name);
    return home;
}

// loc-1 and loc-2 name each other as neighbours, while loc-3 has none and is named solely by
// loc-1's travel targets. Tests that tell walking next door from travelling far rely on that
// difference.
inline QByteArray locationsBody()
{
    Json list = Json::array({homeLocation(), location(QStringLiteral("loc-2"), {QStringLiteral("loc-1")}),
                             location(QStringLiteral("loc-3"), {})});
    Json body = Json::object();
    body["locations"] = list;
    return json::serialize(body);
}

// Any id other than "loc-1" gives a bare location. The model for "loc-2" therefore has no
// neighbours, although the same place in locationsBody lists "loc-1"; compare ids or names, not
// neighbours.
inline LocationModel locationModel(const QString& id)
{
    if (id == u"loc-1")
        return LocationModel::fromJson(homeLocation());
    return LocationModel::fromJson(location(id, {}));
}

// An activity target as a selector hands it over.
inline TargetModel target(const QString& id, bool available = true)
{
    // Only the id and availability are set here; the other fields keep the defaults of
    // TargetModel.
    TargetModel target;
    target.id = id;
    target.available = available;
    return target;
}

inline Json member(const QString& playerId)
{
    Json member = Json::object();
    member["player_id"] = json::toJsonText(playerId);
    member["display_name"] = json::toJsonText(playerId);
    return member;
}

inline Json members(const QStringList& playerIds)
{
    Json list = Json::array();
    for (const QString& id : playerIds)
        list.push_back(member(id));
    return list;
}

// Flattens a member list to one string, so a single comparison checks both who is present and in
// what order. Members "a" and "b" give "a,b", and no members give an empty string.
inline QString memberIds(const QList<MemberModel>& members)
{
    QStringList ids;
    for (const MemberModel& member : members)
        ids.append(member.playerId);
    return ids.join(u',');
}

inline Json scope(const QString& type, const QString& locationId, const QString& subLocationId = {})
{
    Json scope = Json::object();
    scope["type"] = json::toJsonText(type);
    scope["location_id"] = json::toJsonText(locationId);
    // Outside a room the key is left out entirely rather than sent as empty text.
    if (!subLocationId.isEmpty())
        scope["sub_location_id"] = json::toJsonText(subLocationId);
    return scope;
}

// Takes the whole location object, not an id, so a test can send a changed version such as
// homeLocation with another name.
inline Json locationState(const Json& location, const QStringList& playerIds)
{
    Json payload = Json::object();
    payload["location"] = location;
    payload["members"] = members(playerIds);
    return payload;
}

inline Json subLocation(const QString& id, const QString& locationId, const QString& activityType)
{
    Json room = Json::object();
    room["id"] = json::toJsonText(id);
    room["location_id"] = json::toJsonText(locationId);
    // The target that leads to the room is derived from the room's id: "mine" gets the target
    // "t-mine". A test that selects the target must use the prefixed form.
    room["target_id"] = json::toJsonText(QStringLiteral("t-") + id);
    room["name"] = json::toJsonText(id);
    room["activity_type"] = json::toJsonText(activityType);
    return room;
}

inline Json subLocationState(const Json& room, const QStringList& playerIds)
{
    Json payload = Json::object();
    payload["sub_location"] = room;
    payload["members"] = members(playerIds);
    return payload;
}

// A chest that needs "lockpicking" at `level`.
inline Json chest(const QString& id, std::int64_t remaining = 1, std::int64_t level = 1, bool available = true)
{
    // Quantity and availability are set independently, so a test can send a chest with 0 left that
    // is still marked available, or a full one that is not. The skill id is fixed and matches the
    // one skilledCharacter holds.
    Json chest = Json::object();
    chest["id"] = json::toJsonText(id);
    chest["name"] = "古びた宝箱";
    chest["unlocking_skill_id"] = "lockpicking";
    chest["unlocking_skill_name"] = "開錠";
    chest["unlocking_skill_level"] = level;
    chest["remaining_quantity"] = remaining;
    chest["available"] = available;
    return chest;
}

// A point gathered with `skillId` at `level`.
inline Json collectionPoint(const QString& id, const QString& skillId = QStringLiteral("mining"),
                            std::int64_t remaining = 5, std::int64_t level = 1, bool available = true)
{
    // The displayed skill name stays the same whatever `skillId` is, so tests should tell points
    // apart by id or skill id.
    Json point = Json::object();
    point["id"] = json::toJsonText(id);
    point["name"] = "鉱脈";
    point["skill_id"] = json::toJsonText(skillId);
    point["skill_name"] = "採掘";
    point["skill_level"] = level;
    point["remaining_quantity"] = remaining;
    point["available"] = available;
    return point;
}

inline Json skill(const QString& id, std::int64_t level)
{
    Json skill = Json::object();
    skill["id"] = json::toJsonText(id);
    skill["name"] = json::toJsonText(id);
    skill["level"] = level;
    return skill;
}

// A gathering tool for `skillId`, worn in `artisanSlot`.
inline Json tool(const QString& skillId, const QString& artisanSlot)
{
    Json tool = Json::object();
    // The id follows from the skill, so two tools for one skill share it: "mining" gives
    // "tool-mining".
    tool["id"] = json::toJsonText(QStringLiteral("tool-") + skillId);
    tool["name"] = "道具";
    tool["artisan_slot"] = json::toJsonText(artisanSlot);
    tool["collection_skill_id"] = json::toJsonText(skillId);
    return tool;
}

// The player's character at loc-1, able to open a lockpicking chest of
// level 3 and to mine at level 3 with a pickaxe.
inline Json skilledCharacter(std::int64_t cp = 10)
{
    Json character = GameSessionFixture::characterJson(QStringLiteral("char-1"), QStringLiteral("player-1"),
                                                       QStringLiteral("loc-1"), cp);
    // Skill ids must equal those that chest and collectionPoint ask for by default. Level 3 leaves
    // room on both sides: the default level 1 is below it, 3 meets it exactly and 4 is out of
    // reach.
    character["unlocking_skills"] = Json::array({skill(QStringLiteral("lockpicking"), 3)});
    character["collection_skills"] = Json::array({skill(QStringLiteral("mining"), 3)});
    character["artisan_equipment"] =
        Json::array({tool(QStringLiteral("mining"), QStringLiteral("artisan_mining_tool"))});
    return character;
}

// Sends one event and waits until the client has handled it (the router
// notifies once after every event).
inline bool deliver(GameSessionFixture& fixture, GameClient& client, const QString& type,
                    const Json& payload = Json::object(), const Json& eventScope = Json::object())
{
    // The spy has to exist before the event is sent, or a notification raised in between would be
    // missed. Being new, it also ignores changes from earlier events.
    QSignalSpy changed(&client, &GameClient::changed);
    fixture.sendEvent(type, payload, eventScope);
    return ov::test::waitFor([&changed] { return !changed.isEmpty(); }, 10'000);
}

// Connects a client with `character` at loc-1 with the three locations
// listed; the server confirms the room (`subLocationId` when given).
inline std::unique_ptr<GameClient> connectAtHome(GameSessionFixture& fixture, const Json& character = skilledCharacter(),
                                                 const QString& locationId = QStringLiteral("loc-1"))
{
    // The location list is scripted before the client connects, so the answer is ready whenever
    // the client asks for it.
    fixture.http().answer("GET", "/api/v1/locations", ScriptedAnswer::json(200, locationsBody()));
    GameSessionFixture::ClientSetup setup;
    setup.character = CharacterModel::fromJson(character);
    std::unique_ptr<GameClient> client = fixture.makeClient(std::move(setup));
    // `locationId` sets the place in the connection payload, while the character keeps its own
    // location. Passing "loc-2" with the default character makes the two differ. A failed
    // connection returns null, so callers must check the result before using it.
    if (!fixture.connect(*client, GameSessionFixture::connectedPayload(locationId, {}, character)))
        return nullptr;
    return client;
}

// Puts the connected client into `room` of loc-1 with the server's events.
inline bool enterRoom(GameSessionFixture& fixture, GameClient& client, const Json& room,
                      const QStringList& playerIds = {})
{
    // The scope takes its room id from `room`, which must hold "id" as a string, so payload and
    // scope name the same room. The location in the scope is fixed, so build `room` with "loc-1"
    // as its location too.
    return deliver(fixture, client, QStringLiteral("sublocation.state"), subLocationState(room, playerIds),
                   scope(QStringLiteral("sublocation"), QStringLiteral("loc-1"),
                         QString::fromStdString(room["id"].get<std::string>())));
}

} // namespace ov::test::world
