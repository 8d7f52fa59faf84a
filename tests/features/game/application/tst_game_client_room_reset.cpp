/*
 * Applies five room changes to a fully furnished client and compares its fields, read as text,
 * with a table of expected results. For a change, mismatchesAfter() furnishes a new room, reads
 * the rows, applies the change and reads them again. Rows without a seed share one room per
 * change, while a row with ownSeed gets a room to itself. Differences are collected as text and
 * reported together at the end, so a single failing run shows every cell that is off.
 */
#include "character_test_records.h"
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QTest>

#include <array>
#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;

// What every room change does to the room-bound state: one row per field,
// one column per room change, each cell checked after the change from the
// same rich room. A concern that owns room-bound state lists its rows in a
// function of its own and adds it to allRows().

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;

// The values index ResetRow::after, so the cells of a row stand in this order, and
// kRoomChangeCount is just the size of that array. A new change goes before it and needs a cell in
// every row: a cell left out becomes a null string without any compiler error, and that compares
// equal to an empty text.
enum RoomChange { travel, anotherLocation, subLocationState, leftSubLocation, leftLocation, kRoomChangeCount };

// A cell that leaves the field as the rich room had it.
const QString kKept = u"—"_s;

// Members are destroyed in reverse order, so the client goes before the fixture it was connected
// through. Keep the fixture declared first.
struct Room {
    Fixture fixture;
    std::unique_ptr<GameClient> client;
    // furnish() writes this as the chat start, so that the row for it can tell an untouched start
    // from one set by an event.
    const Instant chatStartedAt = Instant::fromMilliseconds(1'000);
};

// value runs before and after the change, and shared rows read the same room in turn, so it must
// not alter anything.
struct ResetRow {
    QString field;
    // The field's value as text: ids, "null", "true"/"false".
    std::function<QString(Room&)> value;
    // One expected text for each RoomChange, in the order of the enum.
    std::array<QString, kRoomChangeCount> after;
    // A row whose start value would disturb the others gets a rich room of
    // its own, with this added.
    std::function<bool(Room&)> ownSeed = {};
};

// An absent value and the literal text "null" read the same, so no furnished value may be that
// text.
QString orNull(const std::optional<QString>& text)
{
    return text ? *text : u"null"_s;
}

QString yesNo(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString channelName(ChatChannel channel)
{
    // There is no default case, so a compiler that checks enum switches can point out a channel
    // added later. The return below covers values outside the enum.
    switch (channel) {
    case ChatChannel::location:
        return u"location"_s;
    case ChatChannel::friend_:
        return u"friend"_s;
    case ChatChannel::linkStone:
        return u"link stone"_s;
    case ChatChannel::direct:
        return u"direct"_s;
    }
    return {};
}

// Keeps the order of the history, so a cell with several ids would check their order as well.
QString messageIds(const ChatHistory& messages)
{
    QStringList ids;
    for (const ChatMessageModel& message : messages)
        ids.append(message.messageId);
    return ids.join(u',');
}

ChatMessageModel chatLine(const QString& id)
{
    ChatMessageModel message;
    message.messageId = id;
    message.text = id;
    return message;
}

QList<ResetRow> worldRows()
{
    // Reading the location row from left to right: travel and another location give loc-2,
    // entering or leaving a room inside loc-1 keeps it, and leaving the location gives "null".
    return {
        {u"location"_s, [](Room& r) { return r.client->location() ? r.client->location()->id : u"null"_s; },
         {u"loc-2"_s, u"loc-2"_s, kKept, kKept, u"null"_s}},
        {u"subLocation"_s, [](Room& r) { return r.client->subLocation() ? r.client->subLocation()->id : u"null"_s; },
         {u"null"_s, u"null"_s, u"room-2"_s, u"null"_s, u"null"_s}},
        {u"shop"_s, [](Room& r) { return r.client->shop() ? r.client->shop()->name : u"null"_s; },
         {kKept, u"null"_s, u"shop-2"_s, u"null"_s, kKept}},
        {u"bazaar"_s, [](Room& r) { return r.client->bazaar() ? r.client->bazaar()->locationId : u"null"_s; },
         {kKept, u"null"_s, u"null"_s, u"null"_s, kKept}},
        {u"locationMembers"_s, [](Room& r) { return world::memberIds(r.client->locationMembers()); },
         {QString(), u"p-new"_s, kKept, kKept, QString()}},
        {u"subLocationMembers"_s, [](Room& r) { return world::memberIds(r.client->subLocationMembers()); },
         {QString(), QString(), u"p-room2"_s, QString(), QString()}},
        {u"isCollecting"_s, [](Room& r) { return yesNo(r.client->isCollecting()); },
         {u"false"_s, u"false"_s, u"false"_s, u"false"_s, kKept}},
        {u"isOpeningChest"_s, [](Room& r) { return yesNo(r.client->isOpeningChest()); },
         {u"false"_s, u"false"_s, u"false"_s, u"false"_s, kKept}},
        {u"collectionResultMessage"_s, [](Room& r) { return orNull(r.client->collectionResultMessage()); },
         {u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s}},
        {u"chestResultMessage"_s, [](Room& r) { return orNull(r.client->chestResultMessage()); },
         {u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s}},
        {u"quest objective dialogue"_s,
         [](Room& r) -> QString {
             // One cell covers the lines, the quest id and the sub-location id, joined with "@".
             // When all three are empty the text is "@@", which is expected after entering another
             // room or leaving the current one.
             const GameClient& c = *r.client;
             return c.questObjectiveDialogue().join(u'/') + u'@' + c.questObjectiveDialogueQuestId() + u'@'
                    + c.questObjectiveDialogueSubLocationId();
         },
         {kKept, kKept, u"@@"_s, u"@@"_s, kKept}},
        {u"selected chat channel, direct"_s, [](Room& r) { return channelName(r.client->selectedChatChannel()); },
         {u"location"_s, u"location"_s, kKept, kKept, u"location"_s},
         [](Room& r) {
             // The chatMessages row relies on the location channel being selected, so the direct
             // channel is set up in a room of its own. The id matches the direct:player-9 history
             // from furnish().
             Probe::selectedChatChannel(*r.client) = ChatChannel::direct;
             Probe::selectedDirectChatId(*r.client) = u"player-9"_s;
             return true;
         }},
        // The location channel shows the room's chat while in a room.
        {u"chatMessages"_s, [](Room& r) { return messageIds(r.client->chatMessages()); },
         {QString(), u"m-loc2"_s, u"m-room2"_s, u"m-loc1"_s, QString()}},
        {u"location chat histories"_s,
         [](Room& r) {
             QStringList keys = Probe::chatHistories(*r.client).keys();
             // Sorted, so that the text does not depend on the order in which the container gives
             // its keys. After room.left for the location, just the direct history remains of the
             // five.
             keys.sort();
             return keys.join(u',');
         },
         {kKept, kKept, kKept, kKept, u"direct:player-9"_s}},
        {u"location chat start"_s,
         [](Room& r) {
             const std::optional<Instant>& at = Probe::locationChatStartedAt(*r.client);
             if (!at)
                 return u"null"_s;
             if (*at == r.chatStartedAt)
                 return u"the start"_s;
             // Nothing here moves the fixture's clock, so now() is still the time at which the
             // event was handled. No cell expects the ISO text; it shows up in a mismatch message
             // when the start is some other time.
             return *at == r.fixture.clock().now() ? u"the event's time"_s : at->toIso8601Utc();
         },
         {u"null"_s, u"the event's time"_s, kKept, kKept, u"null"_s}},
        {u"isJoiningRoom"_s, [](Room& r) { return yesNo(r.client->isJoiningRoom()); },
         {u"true"_s, u"false"_s, kKept, kKept, kKept}},
        {u"lastError"_s, [](Room& r) { return orNull(r.client->lastError()); },
         {u"null"_s, kKept, kKept, kKept, kKept}},
    };
}

// A finished battle of the room with its reward, and a defeat held for its
// transition (with the CP back, so that travel is not refused).
QList<ResetRow> battleRows()
{
    // The scope names room-1, the room furnish() has entered. The three rows that read the battle,
    // its reward and its last action use this as their seed, so the shared room has no battle in
    // it.
    const auto wonBattle = [](Room& r) {
        Json won = test::character::battle(u"b-1"_s, u"room-1"_s, u"victory"_s, u"とどめ"_s);
        return world::deliver(r.fixture, *r.client, u"battle.completed"_s,
                              Json::object({{"battle", won}, {"reward", Json::object({{"experience", 7}})}}),
                              world::scope(u"sublocation"_s, u"loc-1"_s, u"room-1"_s));
    };
    return {
        {u"battle"_s,
         [](Room& r) { return r.client->battle() ? r.client->battle()->battleId + u'/' + r.client->battle()->status
                                                 : u"null"_s; },
         {u"null"_s, kKept, u"null"_s, kKept, u"null"_s}, wonBattle},
        {u"battleReward"_s,
         [](Room& r) {
             // The seeded reward holds 7 experience and reads as "7" until a change clears it.
             return r.client->battleReward() ? QString::number(r.client->battleReward()->experience) : u"null"_s;
         },
         {u"null"_s, kKept, u"null"_s, kKept, u"null"_s}, wonBattle},
        {u"lastBattleAction"_s,
         [](Room& r) { return r.client->lastBattleAction() ? r.client->lastBattleAction()->message : u"null"_s; },
         {u"null"_s, kKept, u"null"_s, kKept, u"null"_s}, wonBattle},
        {u"pendingDefeatEvent"_s,
         [](Room& r) { return r.client->pendingDefeatEvent() ? r.client->pendingDefeatEvent()->type : u"null"_s; },
         {u"null"_s, u"null"_s, kKept, kKept, kKept},
         [](Room& r) {
             const bool defeated = world::deliver(r.fixture, *r.client, u"battle.participant_defeated"_s);
             // Has to follow the event: it takes the record as the defeat left it and then has the
             // last word on the CP.
             Probe::character(*r.client) = r.client->character()->withCurrentCP(10);
             return defeated && r.client->pendingDefeatEvent();
         }},
    };
}

QList<ResetRow> allRows()
{
    return worldRows() + battleRows();
}

// In room-1 of loc-1 with people in both, a shop and a market, a chest being
// opened and a point being gathered, results shown, an NPC's lines, and the
// room's chat on the location channel.
bool furnish(Room& room)
{
    room.client = world::connectAtHome(room.fixture);
    if (!room.client)
        return false;
    Fixture& fixture = room.fixture;
    GameClient& client = *room.client;

    Json roomOne = world::subLocation(u"room-1"_s, u"loc-1"_s, u"collection"_s);
    roomOne["chest"] = world::chest(u"chest-1"_s);
    roomOne["collection"] = world::collectionPoint(u"point-1"_s);
    Json entered = world::subLocationState(roomOne, {u"p-b"_s});
    entered["shop"] = Json::object({{"name", "shop-1"}});
    entered["bazaar"] = Json::object({{"location_id", "loc-1"}});
    Json dialogue = Json::object(
        {{"dialogue", Json::array({"奥へ進め"})}, {"quest_id", "q-1"}, {"sub_location_id", "room-1"}});
    // The order matters. By the table's own cells, a sublocation.state clears the dialogue and
    // both in-progress flags, so the quest, chest and collection events have to come after the
    // entry into room-1. The && chain stops at the first delivery that fails.
    const bool delivered =
        world::deliver(fixture, client, u"location.state"_s, world::locationState(world::homeLocation(), {u"p-a"_s}),
                       world::scope(u"location"_s, u"loc-1"_s))
        && world::deliver(fixture, client, u"sublocation.state"_s, entered,
                          world::scope(u"sublocation"_s, u"loc-1"_s, u"room-1"_s))
        && world::deliver(fixture, client, u"quest.updated"_s, dialogue)
        && world::deliver(fixture, client, u"chest.started"_s) && world::deliver(fixture, client, u"collection.started"_s);
    if (!delivered)
        return false;

    // Written after the events, because entering a room clears both result messages.
    Probe::chestResultMessage(client) = u"宝箱の結果"_s;
    Probe::collectionResultMessage(client) = u"収集の結果"_s;
    // Each line is named after its history, so the chatMessages row shows which one was picked:
    // m-loc2 on arrival at loc-2, m-room2 on entering room-2, m-loc1 on going back out of room-1.
    // After travel the list is empty even though loc-2 has a history.
    Probe::setChatHistories(client, {{u"location:loc-1"_s, {chatLine(u"m-loc1"_s)}},
                                    {u"location:loc-2"_s, {chatLine(u"m-loc2"_s)}},
                                    {u"sublocation:room-1"_s, {chatLine(u"m-room1"_s)}},
                                    {u"sublocation:room-2"_s, {chatLine(u"m-room2"_s)}},
                                    {u"direct:player-9"_s, {chatLine(u"m-direct"_s)}}});
    Probe::chatMessages(client) = {chatLine(u"m-room1"_s)};
    Probe::locationChatStartedAt(client) = room.chatStartedAt;
    client.setLastError(u"前の知らせ"_s);
    // A field that was never set would satisfy a "null" or "false" cell without any reset taking
    // place, so the start values are checked here.
    return client.subLocation() && client.subLocation()->id == u"room-1"_s && client.isCollecting()
           && client.isOpeningChest() && client.shop() && client.bazaar()
           && client.questObjectiveDialogue() == QStringList{u"奥へ進め"_s};
}

// True means that the change took place, not that its effects are right; those are left to the
// rows.
bool change(Room& room, RoomChange change)
{
    Fixture& fixture = room.fixture;
    GameClient& client = *room.client;
    switch (change) {
    case travel:
        client.selectLocation(world::locationModel(u"loc-2"_s));
        // Travel starts at the client, so the proof is the frame it sends. A refused trip would
        // send nothing and leave the room as it was.
        return fixture.nextFrame() == u"{\"type\":\"room.join\",\"payload\":{\"location_id\":\"loc-2\"}}"_s;
    case anotherLocation:
        // No join is pending here, so the server moves the character unasked. p-new is the member
        // the table expects at loc-2.
        return world::deliver(fixture, client, u"location.state"_s,
                              world::locationState(world::location(u"loc-2"_s, {u"loc-1"_s}), {u"p-new"_s}),
                              world::scope(u"location"_s, u"loc-2"_s));
    // The braces give entered a scope of its own; without them the later case labels would jump
    // past its initialisation, which C++ rejects.
    case subLocationState: {
        Json entered = world::subLocationState(world::subLocation(u"room-2"_s, u"loc-1"_s, u"shop"_s),
                                               {u"p-room2"_s});
        // A shop is given but no bazaar, so the shop must become shop-2 while the market of room-1
        // must disappear.
        entered["shop"] = Json::object({{"name", "shop-2"}});
        return world::deliver(fixture, client, u"sublocation.state"_s, entered,
                              world::scope(u"sublocation"_s, u"loc-1"_s, u"room-2"_s));
    }
    // Both room.left events have an empty payload; the scope alone tells leaving the room from
    // leaving the location.
    case leftSubLocation:
        return world::deliver(fixture, client, u"room.left"_s, Json::object(),
                              world::scope(u"sublocation"_s, u"loc-1"_s, u"room-1"_s));
    case leftLocation:
        return world::deliver(fixture, client, u"room.left"_s, Json::object(),
                              world::scope(u"location"_s, u"loc-1"_s));
    // Listed so that the switch names every enumerator. It ends in false, which is reported as a
    // change that did not arrive.
    case kRoomChangeCount:
        break;
    }
    return false;
}

// Each row's value before and after `roomChange`, checked against its cell.
QStringList mismatchesAfter(RoomChange roomChange, const QList<ResetRow>& rows,
                            const std::function<bool(Room&)>& seed = {})
{
    Room room;
    // The seed adds to a furnished room, so it runs second. A failure comes back as a mismatch,
    // which makes the test fail instead of passing with nothing compared.
    if (!furnish(room) || (seed && !seed(room)))
        return {u"the rich room could not be furnished"_s};
    QStringList before;
    // All rows are read before the change, because it is applied once and acts on the whole room.
    for (const ResetRow& row : rows)
        before.append(row.value(room));
    if (!change(room, roomChange))
        return {u"the room change did not arrive"_s};
    QStringList mismatches;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& cell = rows[i].after[roomChange];
        // For the shop, travel has the kept mark, so the "shop-1" read before is expected again;
        // after leaving the room the cell is "null" and the earlier value plays no part.
        const QString expected = cell == kKept ? before[i] : cell;
        const QString actual = rows[i].value(room);
        if (actual != expected)
            mismatches.append(rows[i].field + u": expected \""_s + expected + u"\", got \""_s + actual + u'"');
    }
    return mismatches;
}

} // namespace

// A single slot, run by QTest once for each room change, which makes the change visible in the
// name of a failing row.
class TestGameClientRoomReset : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roomChange_data();
    void roomChange();
};

void TestGameClientRoomReset::roomChange_data()
{
    // The enum is passed as an int and cast back in the test body, so these numbers must be valid
    // RoomChange values below kRoomChangeCount.
    QTest::addColumn<int>("change");
    QTest::newRow("selectLocation") << int(travel);
    QTest::newRow("location.state for another location") << int(anotherLocation);
    QTest::newRow("sublocation.state") << int(subLocationState);
    QTest::newRow("room.left, scope sublocation") << int(leftSubLocation);
    QTest::newRow("room.left, scope location") << int(leftLocation);
}

void TestGameClientRoomReset::roomChange()
{
    QFETCH(int, change);
    const auto roomChange = RoomChange(change);
    QList<ResetRow> shared;
    QStringList mismatches;
    // Rows with a seed are checked right away, each in its own room, and the others are gathered
    // to share one. With five seeded rows in the table, that makes six furnished rooms per change.
    for (const ResetRow& row : allRows()) {
        if (row.ownSeed)
            mismatches += mismatchesAfter(roomChange, {row}, row.ownSeed);
        else
            shared.append(row);
    }
    mismatches += mismatchesAfter(roomChange, shared);
    // The verdict waits until the seeded and the shared rows have both been checked, so the
    // message lists their mismatches together, one to a line.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u'\n')));
}

// Runs under QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestGameClientRoomReset)
#include "tst_game_client_room_reset.moc"
