/*
 * Drives a connected GameClient through travel between locations and checks both the frames it
 * sends and the state it shows. A test sends out a room.join, then feeds server events in through
 * world::deliver and reads the client's accessors. The client shows the destination before the
 * server answers, so the checks look at two moments: while isJoiningRoom() holds, and after a
 * location.state or an error has ended the join. Commands are kept as table rows, so that one test
 * body can try each of them during a join and again after it.
 */
#include "character_test_records.h"
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;

// Travel: the join the client waits for, what ends it, and that nothing can
// be sent meanwhile. Every command refuses during a join; a concern lists
// its commands in a function of its own and adds it to allCommands().

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;

// The call runs twice on the same client, first while the join is pending and then after it, so it
// must be repeatable. The type serves as the name of the test row as well as the expected type of
// the frame.
struct CommandRow {
    QString type; // the command the call sends once the join is over
    std::function<void(GameClient&)> call;
    // Puts in place what the call needs besides the room; runs while the
    // join is pending.
    std::function<bool(Fixture&, GameClient&)> prepare = {};
};

// Sets the id alone; the rest of the model keeps its defaults. The accept, decline and complete
// rows share it.
QuestDefinitionModel quest()
{
    QuestDefinitionModel quest;
    quest.id = u"q-1"_s;
    return quest;
}

// None of these rows has a prepare step: travelIntoRoom() already supplies the room to leave, the
// chest to open and the point to gather from.
QList<CommandRow> worldCommands()
{
    return {
        {u"room.join"_s, [](GameClient& c) { c.selectLocation(world::locationModel(u"loc-1"_s)); }},
        {u"target.select"_s, [](GameClient& c) { c.selectTarget(world::target(u"t-cave"_s)); }},
        {u"room.leave"_s, [](GameClient& c) { c.leaveSubLocation(); }},
        {u"chest.open"_s, [](GameClient& c) { c.openChest(); }},
        {u"collection.start"_s, [](GameClient& c) { c.startCollection(); }},
        {u"quest.sync"_s, [](GameClient& c) { c.syncQuests(); }},
        {u"quest.talk"_s, [](GameClient& c) { c.talkToQuestNpc(); }},
        {u"quest.accept"_s, [](GameClient& c) { c.acceptQuest(quest()); }},
        {u"quest.decline"_s, [](GameClient& c) { c.declineQuest(quest()); }},
        {u"quest.complete"_s, [](GameClient& c) { c.completeQuest(quest()); }},
    };
}

// Each call would send once the join is over: a stat point to spend, a
// second logic set to choose or delete, CP to recover.
QList<CommandRow> characterCommands()
{
    // Edits the client's own record through the probe. No event is delivered here, so there is
    // nothing that could fail and the result is true.
    const auto withSets = [](Fixture&, GameClient& c) {
        CharacterModel& own = *Probe::character(c);
        // own is a reference into the client, so this assignment replaces the client's record. The
        // stat point is set afterwards because the replacement would overwrite it.
        own = test::character::withLogicSets(own, {u"l-1"_s, u"l-2"_s});
        own.availableStatPoints = 1;
        return true;
    };
    return {
        {u"character.stat.allocate"_s, [](GameClient& c) { c.allocateStatPoint(u"strength"_s); }, withSets},
        {u"quest.select_title"_s, [](GameClient& c) { c.selectTitle(QString()); }},
        {u"character.profile.update"_s, [](GameClient& c) { c.updateCharacterComment(u"やあ"_s); }},
        {u"logic.create"_s, [](GameClient& c) { c.createBattleLogic(); }, withSets},
        {u"logic.update"_s, [](GameClient& c) { c.updateBattleLogic(test::character::logicSet(u"l-2"_s)); },
         withSets},
        {u"logic.select"_s, [](GameClient& c) { c.selectBattleLogic(u"l-2"_s); }, withSets},
        {u"logic.delete"_s, [](GameClient& c) { c.deleteBattleLogic(u"l-2"_s); }, withSets},
        {u"ability.use"_s, [](GameClient& c) { c.useNonCombatAbility(test::character::recoveryMagic(), QString()); }},
    };
}

// Called once to name the rows and again in each run to look one up by index, so the order must be
// the same on every call.
QList<CommandRow> allCommands()
{
    return worldCommands() + characterCommands();
}

// loc-2 as the server describes it once the character has arrived.
Json northForest(const QString& name = u"loc-2"_s)
{
    // Lists loc-1 as its neighbour, which is what lets the room.join row travel back once the
    // character has arrived.
    Json forest = world::location(u"loc-2"_s, {u"loc-1"_s});
    forest["name"] = json::toJsonText(name);
    return forest;
}

// Sets out from loc-1 to loc-2; while the join is pending the server puts
// the character into a room there with a chest and a point.
bool travelIntoRoom(Fixture& fixture, GameClient& client)
{
    client.selectLocation(world::locationModel(u"loc-2"_s));
    // Taking the room.join frame here keeps it from being mistaken later for the output of the
    // command under test.
    if (!fixture.nextFrame().contains(u"room.join"_s))
        return false;
    Json room = world::subLocation(u"cave"_s, u"loc-2"_s, u"collection"_s);
    room["chest"] = world::chest(u"chest-1"_s);
    room["collection"] = world::collectionPoint(u"point-1"_s);
    // The scope already names loc-2, although no location.state has come for it. The two checks
    // that follow make sure the event gave the client a room and did not end the join.
    return world::deliver(fixture, client, u"sublocation.state"_s, world::subLocationState(room, {u"p-b"_s}),
                          world::scope(u"sublocation"_s, u"loc-2"_s, u"cave"_s))
           && client.isJoiningRoom() && client.subLocation();
}

ChatMessageModel chatLine(const QString& id)
{
    ChatMessageModel message;
    message.messageId = id;
    return message;
}

} // namespace

// Each slot builds its own fixture and client, so nothing carries over from one test or data row
// to the next.
class TestGameClientRoomJoin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void travel_data();
    void travel();
    void everyCommandWaitsForTheJoin_data();
    void everyCommandWaitsForTheJoin();
    void theSameLocationEndsTheJoin();
    void aRefusedTravelReturnsToTheOrigin();
    void targetsAndTheCPGuard();
};

void TestGameClientRoomJoin::travel_data()
{
    QTest::addColumn<QString>("startAt");
    QTest::addColumn<QString>("destination");
    // Optional, because travel without a target and travel through a target that does not exist
    // are different cases.
    QTest::addColumn<std::optional<QString>>("targetId");
    QTest::addColumn<QString>("sent"); // empty: nothing

    const QString none;
    QTest::newRow("the current location") << u"loc-1"_s << u"loc-1"_s << std::optional<QString>() << none;
    QTest::newRow("not a neighbour") << u"loc-1"_s << u"loc-3"_s << std::optional<QString>() << none;
    // The row above shows that loc-3 cannot be reached directly from loc-1, so this row and the
    // next two are decided by the target.
    QTest::newRow("an unknown target") << u"loc-1"_s << u"loc-3"_s << std::optional(u"t-none"_s) << none;
    QTest::newRow("an unavailable target") << u"loc-1"_s << u"loc-3"_s << std::optional(u"t-closed"_s) << none;
    QTest::newRow("a target leading elsewhere") << u"loc-1"_s << u"loc-3"_s << std::optional(u"t-north"_s) << none;
    // loc-2 is reachable without a target, but t-gate leads to loc-3. Nothing is sent, so a target
    // that is given has to match even when the destination is a neighbour.
    QTest::newRow("a neighbour through a target to elsewhere")
        << u"loc-1"_s << u"loc-2"_s << std::optional(u"t-gate"_s) << none;
    QTest::newRow("a neighbour") << u"loc-1"_s << u"loc-2"_s << std::optional<QString>()
                                 << u"{\"type\":\"room.join\",\"payload\":{\"location_id\":\"loc-2\"}}"_s;
    QTest::newRow("through an available target")
        << u"loc-1"_s << u"loc-3"_s << std::optional(u"t-gate"_s)
        << u"{\"type\":\"room.join\",\"payload\":{\"location_id\":\"loc-3\",\"target_id\":\"t-gate\"}}"_s;
    // Without a current location there are no neighbours to hold the destination against, so the
    // loc-3 refused from loc-1 goes out here.
    QTest::newRow("from nowhere, anywhere") << u"nowhere"_s << u"loc-3"_s << std::optional<QString>()
                                            << u"{\"type\":\"room.join\",\"payload\":{\"location_id\":\"loc-3\"}}"_s;
}

void TestGameClientRoomJoin::travel()
{
    QFETCH(QString, startAt);
    QFETCH(QString, destination);
    QFETCH(std::optional<QString>, targetId);
    QFETCH(QString, sent);

    Fixture fixture;
    Json character = world::skilledCharacter();
    character["current_room"] = Json::object({{"location_id", json::toJsonText(startAt)}});
    const auto client = world::connectAtHome(fixture, character, startAt);
    QVERIFY(client);
    // Puts p-a among the members, so that a kept list can be told from a cleared one. Starting
    // from nowhere, the list is expected to stay empty.
    QVERIFY(world::deliver(fixture, *client, u"presence.updated"_s,
                           Json::object({{"members", world::members({u"p-a"_s})}}),
                           world::scope(u"location"_s, startAt)));
    const std::optional<QString> origin = client->location() ? std::optional(client->location()->id) : std::nullopt;
    QCOMPARE(origin.has_value(), startAt != u"nowhere"_s);
    // An old error to watch: a refused trip leaves it in place, a sent one clears it. It is set
    // before the spy is attached, so that a signal from it would not be counted.
    client->setLastError(u"前の知らせ"_s);
    QSignalSpy changed(client.get(), &GameClient::changed);

    client->selectLocation(world::locationModel(destination), targetId);

    if (sent.isEmpty()) {
        // A frame sent by selectLocation() would come out ahead of the marker.
        QVERIFY(fixture.nextFrameIsMarker(*client));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(client->location() ? std::optional(client->location()->id) : std::nullopt, origin);
        QCOMPARE(world::memberIds(client->locationMembers()), origin ? u"p-a"_s : QString());
        QVERIFY(!client->isJoiningRoom());
        QCOMPARE(client->lastError(), std::optional(u"前の知らせ"_s));
        return;
    }
    // The destination shows at once, before the server confirms it.
    QCOMPARE(fixture.nextFrame(), sent);
    // One signal covers the whole step: the new location, the emptied member list, the pending
    // join and the cleared error.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(client->location()->id, destination);
    QVERIFY(client->locationMembers().isEmpty());
    QVERIFY(client->isJoiningRoom());
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientRoomJoin::everyCommandWaitsForTheJoin_data()
{
    // The column holds an index instead of the row itself; the test body builds the list again and
    // picks the same entry.
    QTest::addColumn<int>("row");
    const QList<CommandRow> rows = allCommands();
    for (qsizetype i = 0; i < rows.size(); ++i)
        QTest::newRow(qPrintable(rows[i].type)) << int(i);
}

void TestGameClientRoomJoin::everyCommandWaitsForTheJoin()
{
    QFETCH(int, row);
    // Copied by value, since the list it is taken from is a temporary that is gone after this
    // statement.
    const CommandRow command = allCommands().at(row);

    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    QVERIFY(travelIntoRoom(fixture, *client));
    // Rows without a prepare step hold an empty std::function, and calling one would throw.
    if (command.prepare)
        QVERIFY(command.prepare(fixture, *client));

    // Room, chest, point and prepared record are all in place by now, so a refusal here cannot
    // come from something the command lacks.
    command.call(*client);
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // Once the join is over the same call goes out: the join alone held it.
    QVERIFY(world::deliver(fixture, *client, u"location.state"_s, world::locationState(northForest(), {}),
                           world::scope(u"location"_s, u"loc-2"_s)));
    QVERIFY(!client->isJoiningRoom());
    command.call(*client);
    const Json frame = fixture.nextFrameJson();
    // value() throws on JSON that is not an object, so the test has to stop here first if no
    // proper frame came out.
    QVERIFY(frame.is_object());
    QCOMPARE(QString::fromStdString(frame.value("type", std::string())), command.type);
}

void TestGameClientRoomJoin::theSameLocationEndsTheJoin()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    QVERIFY(travelIntoRoom(fixture, *client));
    QCOMPARE(Probe::locationChatStartedAt(*client), std::nullopt);
    // Moves the clock away from the time of departure. The chat start checked at the end can then
    // match only if it was taken when location.state arrived.
    fixture.clock().advance(std::chrono::seconds(5));

    QVERIFY(world::deliver(fixture, *client, u"location.state"_s,
                           world::locationState(northForest(u"北の森・夜"_s), {u"p-x"_s, u"p-y"_s}),
                           world::scope(u"location"_s, u"loc-2"_s)));

    QVERIFY(!client->isJoiningRoom());
    QCOMPARE(client->location()->name, u"北の森・夜"_s);
    QCOMPARE(world::memberIds(client->locationMembers()), u"p-x,p-y"_s);
    // The record in the list is replaced too; the room stays.
    QCOMPARE(client->locations().size(), 3);
    // Index 1 is loc-2. With the count still at 3, the new record took the old one's place and was
    // not added beside it.
    QCOMPARE(client->locations().at(1).name, u"北の森・夜"_s);
    QCOMPARE(client->subLocation()->id, u"cave"_s);
    QCOMPARE(world::memberIds(client->subLocationMembers()), u"p-b"_s);
    // The chat starts over at the arrival; the location is not new, so the
    // quests are not asked for again.
    QCOMPARE(Probe::locationChatStartedAt(*client), std::optional(fixture.clock().now()));
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientRoomJoin::aRefusedTravelReturnsToTheOrigin()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    // Gives the origin a member and a chat start, so that there is something to bring back after
    // the refusal.
    QVERIFY(world::deliver(fixture, *client, u"location.state"_s,
                           world::locationState(world::homeLocation(), {u"p-a"_s}),
                           world::scope(u"location"_s, u"loc-1"_s)));
    const std::optional<Instant> arrival = Probe::locationChatStartedAt(*client);
    QVERIFY(arrival);
    // The stored history and the shown list are separate fields, so both are filled. Travel
    // empties the shown list, and the refusal has to bring m-1 back.
    Probe::setChatHistories(*client, {{u"location:loc-1"_s, {chatLine(u"m-1"_s)}}});
    Probe::chatMessages(*client) = {chatLine(u"m-1"_s)};

    client->selectLocation(world::locationModel(u"loc-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"room.join"_s));
    QVERIFY(client->chatMessages().isEmpty());
    // The event carries a code and a message but no location, so the client must return by what it
    // kept of the origin.
    QVERIFY(world::deliver(fixture, *client, u"error"_s,
                           Json::object({{"code", "room_full"}, {"message", "満員です"}})));

    QVERIFY(!client->isJoiningRoom());
    QCOMPARE(client->lastError(), std::optional(u"満員です"_s));
    QCOMPARE(client->location()->id, u"loc-1"_s);
    QCOMPARE(world::memberIds(client->locationMembers()), u"p-a"_s);
    QCOMPARE(Probe::locationChatStartedAt(*client), arrival);
    QCOMPARE(client->chatMessages().size(), 1);

    // Neighbours are those of the origin again; a later error moves nothing.
    client->selectLocation(world::locationModel(u"loc-3"_s));
    QVERIFY(fixture.nextFrameIsMarker(*client));
    // No join is pending any more, so this error has no trip to undo.
    QVERIFY(world::deliver(fixture, *client, u"error"_s, Json::object({{"message", "またのエラー"}})));
    QCOMPARE(client->location()->id, u"loc-1"_s);
}

void TestGameClientRoomJoin::targetsAndTheCPGuard()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    QSignalSpy changed(client.get(), &GameClient::changed);

    // A room is entered only when the server says so: nothing changes here.
    client->selectTarget(world::target(u"t-shut"_s, false));
    client->selectTarget(world::target(u"t-cave"_s));
    // Two calls were made and the first frame out belongs to t-cave, so the call for t-shut sent
    // nothing.
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"target.select\",\"payload\":{\"target_id\":\"t-cave\"}}"_s);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->subLocation(), std::nullopt);

    // loc-2 is a neighbour and t-cave was accepted just above, so with the CP at 0 it is the CP
    // alone that holds back both calls.
    Probe::character(*client) = client->character()->withCurrentCP(0);
    client->selectLocation(world::locationModel(u"loc-2"_s));
    client->selectTarget(world::target(u"t-cave"_s));
    QVERIFY(fixture.nextFrameIsMarker(*client));
    // Still 0 from the start of the test: writing the record through the probe raises no signal,
    // and neither do the two refused calls.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->location()->id, u"loc-1"_s);
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// without that the class's meta-object code is not linked in.
QTEST_GUILESS_MAIN(TestGameClientRoomJoin)
#include "tst_game_client_room_join.moc"
