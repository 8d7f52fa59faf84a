/*
 * Drives a connected GameClient with location, room, presence and movement events and checks what
 * it then holds, shows and sends. Each test builds its own fixture and client, so no state passes
 * between tests or data rows. The client is first put at home in loc-1, or in the cave there with
 * one known person in each member list, so that a wrongly applied event shows as a changed id.
 * Events go in through world::deliver with a scope, and the scope often decides which list or room
 * they touch. Frames are read in order, so a marker arriving next shows that nothing else was sent
 * before it.
 */
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// Locations, rooms and the people in them, as the server's events set them.

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;

// The text expected in lastError when an event's payload cannot be read. It is compared whole, so
// a change of wording in the client must be repeated here.
const QString kUnreadable = u"イベントを読み込めませんでした"_s;

// A client in the cave of loc-1 with people in loc-1 and in the cave.
std::unique_ptr<GameClient> inTheCave(Fixture& fixture)
{
    // The steps build on each other: connected, then the location's people, then the room. Each
    // returns a success flag, and the chain stops at the first failure. A null result is used
    // because QVERIFY returns without a value and cannot stand in a function that returns a
    // pointer; callers check the pointer themselves.
    auto client = world::connectAtHome(fixture);
    if (!client
        || !world::deliver(fixture, *client, u"location.state"_s,
                           world::locationState(world::homeLocation(), {u"p-a"_s}),
                           world::scope(u"location"_s, u"loc-1"_s))
        || !world::enterRoom(fixture, *client, world::subLocation(u"cave"_s, u"loc-1"_s, u"battle"_s), {u"p-b"_s}))
        return nullptr;
    // From here the tests rely on p-a being the one member of the location and p-b the one member
    // of the room.
    return client;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row.
class TestGameClientRooms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aNewLocation();
    void malformedRoomsChangeNothing_data();
    void malformedRoomsChangeNothing();
    void pointsBesideTheRoomGoIntoIt();
    void presenceByScope_data();
    void presenceByScope();
    void reconnectingReconcilesTheRoom_data();
    void reconnectingReconcilesTheRoom();
    void theServerMovesThePlayer_data();
    void theServerMovesThePlayer();
};

void TestGameClientRooms::aNewLocation()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    // Moves the clock off the connection time, so that the chat start checked below can be told
    // from one set while connecting.
    fixture.clock().advance(std::chrono::minutes(1));

    // Arriving somewhere asks for the quests there; the listed record is
    // replaced, an unlisted one is not added.
    Json renamed = world::location(u"loc-2"_s, {u"loc-1"_s});
    // Gives the record a name the listed loc-2 does not have, which makes its replacement in the
    // list visible.
    renamed["name"] = "北の森";
    QVERIFY(world::deliver(fixture, *client, u"location.state"_s, world::locationState(renamed, {u"p-a"_s}),
                           world::scope(u"location"_s, u"loc-2"_s)));
    // Reading the frame also takes it off the queue. The second arrival below therefore has to
    // produce a quest.sync of its own.
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"quest.sync\",\"payload\":{}}"_s);
    QCOMPARE(client->location()->name, u"北の森"_s);
    // Index 1 is where loc-2 stands in the home list; the replaced record keeps its place.
    QCOMPARE(client->locations().at(1).name, u"北の森"_s);
    QCOMPARE(Probe::locationChatStartedAt(*client), std::optional(fixture.clock().now()));

    QVERIFY(world::deliver(fixture, *client, u"location.state"_s,
                           world::locationState(world::location(u"loc-9"_s, {}), {}),
                           world::scope(u"location"_s, u"loc-9"_s)));
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"quest.sync\",\"payload\":{}}"_s);
    QCOMPARE(client->location()->id, u"loc-9"_s);
    // loc-9 becomes the current location although the list has no entry for it, so the current
    // location cannot be assumed to be in locations().
    QCOMPARE(client->locations().size(), 3);

    // The same location again keeps the arrival time of its chat.
    const std::optional<Instant> arrival = Probe::locationChatStartedAt(*client);
    // Without this minute a newly stamped arrival would equal the old one, and the comparison
    // below would prove nothing.
    fixture.clock().advance(std::chrono::minutes(1));
    QVERIFY(world::deliver(fixture, *client, u"location.state"_s,
                           world::locationState(world::location(u"loc-9"_s, {}), {u"p-z"_s}),
                           world::scope(u"location"_s, u"loc-9"_s)));
    QCOMPARE(Probe::locationChatStartedAt(*client), arrival);
    // Although the location is the same, its member list is still replaced: it was empty and now
    // holds p-z.
    QCOMPARE(world::memberIds(client->locationMembers()), u"p-z"_s);
    // The marker comes straight after the two quest.sync frames read above, so repeating the
    // location did not ask for the quests a third time.
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientRooms::malformedRoomsChangeNothing_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    // Tells apart two kinds of bad payload: where the main entry is not an object the event is
    // passed over without an error, and where something inside it does not read the error text is
    // set.
    QTest::addColumn<bool>("fails");

    QTest::newRow("location as a list") << u"location.state"_s << QByteArray(R"({"location":[],"members":[]})")
                                        << false;
    // The first member is complete and the second has no id. One bad member refuses the whole
    // event: neither loc-2 nor p-x may appear.
    QTest::newRow("a location member without an id")
        << u"location.state"_s
        << QByteArray(R"({"location":{"id":"loc-2","name":"n","description":"","targets":[]},
                         "members":[{"player_id":"p-x","display_name":"x"},{"display_name":"y"}]})")
        << true;
    QTest::newRow("sub_location as a text") << u"sublocation.state"_s << QByteArray(R"({"sub_location":"cave"})")
                                            << false;
    QTest::newRow("a room member without an id")
        << u"sublocation.state"_s
        << QByteArray(R"({"sub_location":{"id":"hall","location_id":"loc-1","target_id":"t","name":"n",
                         "activity_type":"shop"},"members":[{"display_name":"y"}]})")
        << true;
    // The room itself reads well, but "available" is an object here and the quest part fails. The
    // player must stay in the cave, so the quest has to be read before the room is taken over.
    QTest::newRow("a quest state that does not read")
        << u"sublocation.state"_s
        << QByteArray(R"({"sub_location":{"id":"hall","location_id":"loc-1","target_id":"t","name":"n",
                         "activity_type":"shop"},"quest":{"available":{}}})")
        << true;
    // The scope used below is loc-1, so a readable list would replace p-a. The missing name has to
    // prevent that.
    QTest::newRow("a presence member without a name")
        << u"presence.updated"_s << QByteArray(R"({"members":[{"player_id":"p-x"}]})") << true;
}

void TestGameClientRooms::malformedRoomsChangeNothing()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(bool, fails);

    Fixture fixture;
    const auto client = inTheCave(fixture);
    QVERIFY(client);
    // Clears any error left from the set-up, so that the rows without a failure can expect no
    // error at all.
    client->setLastError(std::nullopt);

    QVERIFY(world::deliver(fixture, *client, type, json::parse(payload), world::scope(u"location"_s, u"loc-1"_s)));

    QCOMPARE(client->lastError(), fails ? std::optional(kUnreadable) : std::nullopt);
    QCOMPARE(client->location()->id, u"loc-1"_s);
    QCOMPARE(client->subLocation()->id, u"cave"_s);
    QCOMPARE(world::memberIds(client->locationMembers()), u"p-a"_s);
    QCOMPARE(world::memberIds(client->subLocationMembers()), u"p-b"_s);
    // The refused location states must not ask for quests either, unlike the accepted ones in
    // aNewLocation.
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientRooms::pointsBesideTheRoomGoIntoIt()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);

    Json room = world::subLocation(u"mine"_s, u"loc-1"_s, u"collection"_s);
    // The room carries a chest of its own and the payload another one beside it. The different ids
    // and the quantity 2 show below which of them was kept.
    room["chest"] = world::chest(u"chest-inside"_s);
    Json payload = world::subLocationState(room, {u"p-b"_s, u"p-c"_s});
    payload["chest"] = world::chest(u"chest-beside"_s, 2);
    payload["collection"] = world::collectionPoint(u"point-beside"_s);
    // A room state can bring quest data along; the title is looked up later in the client's quest
    // state, not in the room.
    payload["quest"] = Json::object({{"selected_title_id", "t-brave"}});
    QVERIFY(world::deliver(fixture, *client, u"sublocation.state"_s, payload,
                           world::scope(u"sublocation"_s, u"loc-1"_s, u"mine"_s)));

    const SubLocationModel& mine = *client->subLocation();
    // The chest beside the room wins over the one inside it.
    QCOMPARE(mine.chest->id, u"chest-beside"_s);
    QCOMPARE(mine.chest->remainingQuantity, 2);
    QCOMPARE(mine.collection->id, u"point-beside"_s);
    QCOMPARE(world::memberIds(client->subLocationMembers()), u"p-b,p-c"_s);
    QCOMPARE(client->questState()->selectedTitleId, u"t-brave"_s);

    // A point update for another point, or without an id, changes nothing.
    for (const QString& id : {u"point-other"_s, QString()}) {
        // Both updates carry the quantity 0, so one applied to the wrong point would turn the 5 or
        // the 2 checked below into 0.
        QVERIFY(world::deliver(fixture, *client, u"collection.updated"_s, world::collectionPoint(id, u"mining"_s, 0)));
        QVERIFY(world::deliver(fixture, *client, u"chest.updated"_s, world::chest(id, 0)));
    }
    // The 5 is what the helper gives a collection point when it is called without a quantity, as
    // above.
    QCOMPARE(client->subLocation()->collection->remainingQuantity, 5);
    QCOMPARE(client->subLocation()->chest->remainingQuantity, 2);
    QVERIFY(world::deliver(fixture, *client, u"collection.updated"_s,
                           world::collectionPoint(u"point-beside"_s, u"mining"_s, 0)));
    QVERIFY(world::deliver(fixture, *client, u"chest.updated"_s, world::chest(u"chest-beside"_s, 0)));
    // A point that has run out stays in the room with quantity 0; it is not removed.
    QCOMPARE(client->subLocation()->collection->remainingQuantity, 0);
    QCOMPARE(client->subLocation()->chest->remainingQuantity, 0);
    QCOMPARE(client->subLocation()->name, u"mine"_s);
}

void TestGameClientRooms::presenceByScope_data()
{
    QTest::addColumn<QString>("scopeType");
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("subLocationId");
    // The last two columns are the full lists expected afterwards. Before the event they are p-a
    // for the location and p-b for the room, so p-new marks the one that was replaced.
    QTest::addColumn<QString>("locationMembers");
    QTest::addColumn<QString>("roomMembers");

    QTest::newRow("this room") << u"sublocation"_s << u"loc-1"_s << u"cave"_s << u"p-a"_s << u"p-new"_s;
    // The location matches but the room does not, so the event is dropped and does not fall back
    // to the location's list.
    QTest::newRow("another room") << u"sublocation"_s << u"loc-1"_s << u"hall"_s << u"p-a"_s << u"p-b"_s;
    QTest::newRow("this location") << u"location"_s << u"loc-1"_s << QString() << u"p-new"_s << u"p-b"_s;
    // A scope type other than sublocation counts as the location when the location id matches,
    // even though this scope also names the cave.
    QTest::newRow("another scope type here") << u"region"_s << u"loc-1"_s << u"cave"_s << u"p-new"_s << u"p-b"_s;
    QTest::newRow("another location") << u"location"_s << u"loc-2"_s << QString() << u"p-a"_s << u"p-b"_s;
}

void TestGameClientRooms::presenceByScope()
{
    QFETCH(QString, scopeType);
    QFETCH(QString, locationId);
    QFETCH(QString, subLocationId);
    QFETCH(QString, locationMembers);
    QFETCH(QString, roomMembers);

    Fixture fixture;
    const auto client = inTheCave(fixture);
    QVERIFY(client);

    // Anything in the list that is not an object is passed over.
    Json members = world::members({u"p-new"_s});
    // A text entry is skipped and p-new is still applied, whereas an object without a name refuses
    // the whole event, as malformedRoomsChangeNothing shows.
    members.push_back("p-text");
    QVERIFY(world::deliver(fixture, *client, u"presence.updated"_s, Json::object({{"members", members}}),
                           world::scope(scopeType, locationId, subLocationId)));
    QCOMPARE(world::memberIds(client->locationMembers()), locationMembers);
    QCOMPARE(world::memberIds(client->subLocationMembers()), roomMembers);
}

void TestGameClientRooms::reconnectingReconcilesTheRoom_data()
{
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("subLocationId");
    QTest::addColumn<bool>("keepsRoom");
    // The location's people survive as long as the server names the same location, whether or not
    // the room is kept.
    QTest::addColumn<QString>("locationMembers");

    QTest::newRow("the same room") << u"loc-1"_s << u"cave"_s << true << u"p-a"_s;
    QTest::newRow("another room here") << u"loc-1"_s << u"hall"_s << false << u"p-a"_s;
    QTest::newRow("another location") << u"loc-2"_s << QString() << false << QString();
}

void TestGameClientRooms::reconnectingReconcilesTheRoom()
{
    QFETCH(QString, locationId);
    QFETCH(QString, subLocationId);
    QFETCH(bool, keepsRoom);
    QFETCH(QString, locationMembers);

    Fixture fixture;
    const auto client = inTheCave(fixture);
    QVERIFY(client);
    // The dialogue and the running collection belong to the stay in the room. Both are set here so
    // that the checks below can see whether they end with it.
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s,
                           Json::object({{"dialogue", Json::array({"待て"})}, {"quest_id", "q-1"}})));
    QVERIFY(world::deliver(fixture, *client, u"collection.started"_s));

    // The client is already connected, so this second session.connected acts like the one that
    // follows a reconnect. Its location and room ids are compared with what the client still
    // holds.
    QVERIFY(world::deliver(fixture, *client, u"session.connected"_s,
                           Fixture::connectedPayload(locationId, subLocationId, world::skilledCharacter())));

    // The location itself changes only with the next location state.
    QCOMPARE(client->location()->id, u"loc-1"_s);
    QCOMPARE(client->subLocation().has_value(), keepsRoom);
    QCOMPARE(world::memberIds(client->subLocationMembers()), keepsRoom ? u"p-b"_s : QString());
    // Collecting and the dialogue go together with the room: all are kept for loc-1 and cave, and
    // all are dropped for hall or loc-2.
    QCOMPARE(client->isCollecting(), keepsRoom);
    QCOMPARE(client->questObjectiveDialogue().isEmpty(), !keepsRoom);
    QCOMPARE(world::memberIds(client->locationMembers()), locationMembers);
}

void TestGameClientRooms::theServerMovesThePlayer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("scopeType");
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<std::optional<QString>>("message");

    // The same text is set as the last error before the event, so a row expecting it says that the
    // event leaves the error alone.
    const std::optional<QString> unchanged = u"前の知らせ"_s;
    QTest::newRow("forced into a room") << u"sublocation.entered"_s << QByteArray(R"({"forced":true})")
                                        << u"sublocation"_s << false
                                        << std::optional(u"アクティブなモンスターに襲われました"_s);
    QTest::newRow("forced, with a message")
        << u"sublocation.entered"_s << QByteArray(R"({"forced":true,"message":"奇襲だ"})") << u"sublocation"_s
        << false << std::optional(u"奇襲だ"_s);
    // The flag has to be the boolean true; the text "yes" does not count as forced, and no message
    // is shown.
    QTest::newRow("entered unforced") << u"sublocation.entered"_s << QByteArray(R"({"forced":"yes"})")
                                      << u"sublocation"_s << false << unchanged;
    QTest::newRow("the monster is gone") << u"sublocation.unavailable"_s << QByteArray("{}") << u"sublocation"_s
                                         << true << std::optional(u"モンスターが姿を消した"_s);
    QTest::newRow("gone, with a message")
        << u"sublocation.unavailable"_s << QByteArray(R"({"message":"霧が晴れた"})") << u"sublocation"_s << true
        << std::optional(u"霧が晴れた"_s);
    // Exhaustion takes precedence over the message: the player leaves, "m" is not shown, and the
    // earlier error is cleared.
    QTest::newRow("the point is exhausted")
        << u"sublocation.unavailable"_s << QByteArray(R"({"exhausted":true,"message":"m"})") << u"sublocation"_s
        << true << std::optional<QString>();
    QTest::newRow("left a room") << u"room.left"_s << QByteArray("{}") << u"sublocation"_s << true << unchanged;
    // Type, location and room all match, yet the player stays, because room.left is acted on here
    // with the scope type sublocation.
    QTest::newRow("left with another scope type") << u"room.left"_s << QByteArray("{}") << u"player"_s << false
                                                  << unchanged;
}

void TestGameClientRooms::theServerMovesThePlayer()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, scopeType);
    QFETCH(bool, leaves);
    QFETCH(std::optional<QString>, message);

    Fixture fixture;
    const auto client = inTheCave(fixture);
    QVERIFY(client);
    client->setLastError(u"前の知らせ"_s);

    QVERIFY(world::deliver(fixture, *client, type, json::parse(payload),
                           world::scope(scopeType, u"loc-1"_s, u"cave"_s)));
    QCOMPARE(client->subLocation().has_value(), !leaves);
    // Leaving a room ends the stay in the room and not the one in the location.
    QCOMPARE(client->location()->id, u"loc-1"_s);
    QCOMPARE(client->lastError(), message);
}

// Runs the tests with a QCoreApplication, which gives an event loop without needing a display. The
// moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGameClientRooms)
#include "tst_game_client_rooms.moc"
