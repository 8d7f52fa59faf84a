/*
 * Plays chest, collection and quest scenes against a test server and checks the frames sent, the
 * notice in lastError, the result texts and the changed signals. A test first brings the client
 * into a room or location, sets a known notice where it matters, then calls a command or delivers
 * a server event. Opening and collecting are waits: a command or the server's started event begins
 * one, and completion, cancellation, an error or 30 seconds of silence ends it. Frames are read in
 * the order sent, so expected ones must be taken before the marker can show that nothing else went
 * out.
 */
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// What a player does in a room: opening chests, gathering at points, and
// the quests of the NPC there.

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;

const QString kNone; // a cell for "no room part" or "no message"

// The skilled character, with skill entries that tell the first from the
// highest: chests take the highest level, points the first entry's.
Json adventurer(std::int64_t cp, const Json& tools)
{
    Json character = world::skilledCharacter(cp);
    // Levels 1 and 3 in this order separate the two rules: a level 3 chest opens by the highest
    // entry and would be refused by the first.
    character["unlocking_skills"] =
        Json::array({world::skill(u"lockpicking"_s, 1), world::skill(u"lockpicking"_s, 3)});
    // For points the first entry counts, so this character gathers at level 2. A level 3 point is
    // refused although the second entry has 3.
    character["collection_skills"] = Json::array({world::skill(u"mining"_s, 2), world::skill(u"mining"_s, 3)});
    character["artisan_equipment"] = tools;
    return character;
}

// An array of one tool, the shape artisan_equipment takes. Its skill and its slot both belong to
// mining, which is what a plain mining point asks for.
Json pickaxe()
{
    return Json::array({world::tool(u"mining"_s, u"artisan_mining_tool"_s)});
}

// A client in a room of loc-1 whose chest or point is `part` (none when
// null), with a starting message to tell a silent refusal.
std::unique_ptr<GameClient> inRoomWith(Fixture& fixture, const char* key, const Json& part, std::int64_t cp = 10,
                                       const Json& tools = pickaxe())
{
    // The key is "chest" or "collection". The default CP of 10 and the mining tool let a caller
    // leave out what its test does not vary.
    auto client = world::connectAtHome(fixture, adventurer(cp, tools));
    Json room = world::subLocation(u"room"_s, u"loc-1"_s, u"collection"_s);
    if (!part.is_null())
        room[key] = part;
    // Returns null on failure because QVERIFY returns without a value and so cannot be used in
    // this function. Callers must check the result before they use it.
    if (!client || !world::enterRoom(fixture, *client, room))
        return nullptr;
    // Set last, after connecting and entering, so that nothing in the setup can replace it.
    client->setLastError(u"前の知らせ"_s);
    return client;
}

// Builds the exact text that is compared with a sent frame, so key order and missing blanks count.
// For "chest.open" it gives {"type":"chest.open","payload":{}}.
QString frame(const QString& type, const QString& payload = u"{}"_s)
{
    return u"{\"type\":\""_s + type + u"\",\"payload\":"_s + payload + u'}';
}

// The quest commands put nothing but the id into their frames, so the other fields keep their
// defaults.
QuestDefinitionModel quest(const QString& id)
{
    QuestDefinitionModel quest;
    quest.id = id;
    return quest;
}

} // namespace

class TestGameClientRoomActivities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openChest_data();
    void openChest();
    void startCollection_data();
    void startCollection();
    void chestCompleted_data();
    void chestCompleted();
    void collectionCompleted_data();
    void collectionCompleted();
    void cancelledAndLeaving();
    void anErrorEndsTheWait_data();
    void anErrorEndsTheWait();
    void anUnansweredWaitIsALostConnection_data();
    void anUnansweredWaitIsALostConnection();
    void questUpdated();
    void questCommandsAndCP();
};

void TestGameClientRoomActivities::openChest_data()
{
    // The chest travels as JSON text, and the text "null" parses to a JSON null, for which the
    // room gets no chest at all.
    QTest::addColumn<QByteArray>("chest");
    QTest::addColumn<std::int64_t>("cp");
    QTest::addColumn<bool>("alreadyOpening");
    QTest::addColumn<QString>("message"); // empty: it is sent

    const auto chest = [](std::int64_t remaining, std::int64_t level, bool available) {
        return json::serialize(world::chest(u"chest-1"_s, remaining, level, available));
    };
    // An absent chest and one that is not available get the same message. From the emptied one on,
    // each refused row passes the checks of the rows before it.
    QTest::newRow("no chest") << QByteArray("null") << std::int64_t(10) << false << u"宝箱が出現していません"_s;
    QTest::newRow("not available") << chest(1, 1, false) << std::int64_t(10) << false << u"宝箱が出現していません"_s;
    QTest::newRow("emptied") << chest(0, 1, true) << std::int64_t(10) << false << u"宝箱は開錠済みです"_s;
    QTest::newRow("skill too low") << chest(1, 4, true) << std::int64_t(10) << false << u"開錠Lv.4が必要です"_s;
    // Level 3 is within the character's reach, so the refusal comes from the wait already running
    // and not from the skill.
    QTest::newRow("already opening") << chest(1, 3, true) << std::int64_t(10) << true << u"すでに宝箱を開錠中です"_s;
    QTest::newRow("the highest skill entry counts") << chest(1, 3, true) << std::int64_t(10) << false << kNone;
    // The CP guard comes first and says nothing.
    QTest::newRow("no CP, no chest") << QByteArray("null") << std::int64_t(0) << false << u"前の知らせ"_s;
}

void TestGameClientRoomActivities::openChest()
{
    QFETCH(QByteArray, chest);
    QFETCH(std::int64_t, cp);
    QFETCH(bool, alreadyOpening);
    QFETCH(QString, message);

    Fixture fixture;
    const auto client = inRoomWith(fixture, "chest", json::parse(chest), cp);
    QVERIFY(client);
    // The server's event alone puts the client into the opening state. No command was sent for it,
    // so no frame has to be taken first.
    if (alreadyOpening)
        QVERIFY(world::deliver(fixture, *client, u"chest.started"_s));
    // Set again after the delivery, so that the notice is known whatever the started event did to
    // it.
    client->setLastError(u"前の知らせ"_s);
    Probe::chestResultMessage(*client) = u"前の結果"_s;
    // Created after the preparations, so it counts nothing but the signals of the command under
    // test.
    QSignalSpy changed(client.get(), &GameClient::changed);

    client->openChest();

    if (!message.isEmpty()) {
        QCOMPARE(client->lastError(), std::optional(message));
        // A refusal with CP left sets its message and notifies once. With 0 CP the command returns
        // before both, and the expected message is simply the earlier notice.
        QCOMPARE(changed.size(), cp > 0 ? 1 : 0);
        QCOMPARE(client->chestResultMessage(), std::optional(u"前の結果"_s));
        // The marker being the next frame shows that the refused command sent nothing.
        QVERIFY(fixture.nextFrameIsMarker(*client));
        return;
    }
    // The client counts as opening as soon as it has sent the frame, without waiting for an
    // answer. The old result is cleared but the notice stays, unlike in startCollection, which
    // clears both.
    QCOMPARE(fixture.nextFrame(), frame(u"chest.open"_s));
    QCOMPARE(changed.size(), 1);
    QVERIFY(client->isOpeningChest());
    QCOMPARE(client->chestResultMessage(), std::nullopt);
    QCOMPARE(client->lastError(), std::optional(u"前の知らせ"_s));
}

void TestGameClientRoomActivities::startCollection_data()
{
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<QByteArray>("tools");
    QTest::addColumn<bool>("alreadyCollecting");
    QTest::addColumn<QString>("message"); // empty: it is sent

    // The point's own skill is mining in all rows. A toolSkill, when given, decides which tool is
    // needed; left empty, the point's skill decides.
    const auto point = [](std::int64_t remaining, std::int64_t level, bool available,
                          const QString& toolSkill = QString()) {
        Json made = world::collectionPoint(u"point-1"_s, u"mining"_s, remaining, level, available);
        made["required_tool_skill_id"] = json::toJsonText(toolSkill);
        return json::serialize(made);
    };
    const auto wearing = [](const QString& skill, const QString& slot) {
        return json::serialize(Json::array({world::tool(skill, slot)}));
    };
    // The leading :: is needed: the new variable hides the function of the same name from its own
    // initializer onwards.
    const QByteArray pickaxe = json::serialize(::pickaxe());
    const QString noTool = u"対応する収集道具を装備してください"_s;

    QTest::newRow("no point") << QByteArray("null") << pickaxe << false << u"収集地点が出現していません"_s;
    QTest::newRow("not available") << point(5, 1, false) << pickaxe << false << u"収集地点が出現していません"_s;
    QTest::newRow("exhausted") << point(0, 1, true) << pickaxe << false << u"収集地点の資源が枯れています"_s;
    // The character's mining entries are 2 and then 3. The point asks for 3, and the first entry
    // fails it.
    QTest::newRow("the first skill entry counts") << point(5, 3, true) << pickaxe << false
                                                  << u"採掘Lv.3が必要です"_s;
    // Level 2 equals the first entry, so the skill check passes and the missing tool is what
    // refuses. The next rows keep that level for the same reason.
    QTest::newRow("no tool") << point(5, 2, true) << QByteArray("[]") << false << noTool;
    QTest::newRow("already collecting") << point(5, 2, true) << pickaxe << true << u"すでに収集中です"_s;
    QTest::newRow("the point's own skill, its tool") << point(5, 2, true) << pickaxe << false << kNone;
    // Here the needed skill differs from the point's mining. The tool must match in skill and also
    // sit in that skill's slot, as the next two rows show for logging and fishing.
    QTest::newRow("gathering") << point(5, 1, true, u"gathering"_s)
                               << wearing(u"gathering"_s, u"artisan_gathering_tool"_s) << false << kNone;
    QTest::newRow("logging") << point(5, 1, true, u"logging"_s) << wearing(u"logging"_s, u"artisan_logging_tool"_s)
                             << false << kNone;
    QTest::newRow("fishing") << point(5, 1, true, u"fishing"_s) << wearing(u"fishing"_s, u"artisan_fishing_tool"_s)
                             << false << kNone;
    // Herbalism has no slot of its own, so a tool with the matching skill is enough, even with an
    // empty slot.
    QTest::newRow("a skill without a slot") << point(5, 1, true, u"herbalism"_s) << wearing(u"herbalism"_s, QString())
                                            << false << kNone;
    // The skill fits but the slot is the mining one, which is refused just like wearing no tool.
    QTest::newRow("a tool in another slot") << point(5, 1, true, u"fishing"_s)
                                            << wearing(u"fishing"_s, u"artisan_mining_tool"_s) << false << noTool;
    QTest::newRow("a tool of another skill") << point(5, 1, true, u"logging"_s) << pickaxe << false << noTool;
}

void TestGameClientRoomActivities::startCollection()
{
    QFETCH(QByteArray, point);
    QFETCH(QByteArray, tools);
    QFETCH(bool, alreadyCollecting);
    QFETCH(QString, message);

    Fixture fixture;
    // CP is 10 in all rows, so the guard on CP plays no part here.
    const auto client = inRoomWith(fixture, "collection", json::parse(point), 10, json::parse(tools));
    QVERIFY(client);
    if (alreadyCollecting)
        QVERIFY(world::deliver(fixture, *client, u"collection.started"_s));
    client->setLastError(u"前の知らせ"_s);
    Probe::collectionResultMessage(*client) = u"前の結果"_s;
    QSignalSpy changed(client.get(), &GameClient::changed);

    client->startCollection();

    // One signal either way: a refusal announces its message, and a sent command announces the new
    // wait.
    QCOMPARE(changed.size(), 1);
    if (!message.isEmpty()) {
        QCOMPARE(client->lastError(), std::optional(message));
        QCOMPARE(client->collectionResultMessage(), std::optional(u"前の結果"_s));
        QVERIFY(fixture.nextFrameIsMarker(*client));
        return;
    }
    // Sending starts the wait at once and clears both the old result and the old notice.
    QCOMPARE(fixture.nextFrame(), frame(u"collection.start"_s));
    QVERIFY(client->isCollecting());
    QCOMPARE(client->collectionResultMessage(), std::nullopt);
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientRoomActivities::chestCompleted_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("traps");

    const QString nothing = u"宝箱からは何も見つかりませんでした"_s;
    // The quantity of 2 does not appear in the text and a silver of 0 adds no part. The trap gets
    // a line of its own, and its damage is put into the sentence.
    QTest::newRow("an item and a CP trap")
        << QByteArray(R"({"item":{"name":"銀の鍵"},"quantity":2,"silver":0,"trap_cp_damage":5})")
        << u"銀の鍵を宝箱から取得しました\n罠が発動し、CPが5減少しました"_s << 1;
    // Item and silver are joined into one sentence, and the amount gets a thousands separator:
    // 1500 becomes "1,500 S".
    QTest::newRow("an item and silver") << QByteArray(R"({"item":{"name":"銀の鍵"},"quantity":1,"silver":1500})")
                                        << u"銀の鍵と1,500 Sを宝箱から取得しました"_s << 0;
    // A fraction of silver is cut off, not rounded, so 20.9 is shown as 20.
    QTest::newRow("silver only") << QByteArray(R"({"silver":20.9})") << u"20 Sを宝箱から取得しました"_s << 0;
    // An item that is a bare text has no name field to read, so the general word for an item takes
    // its place, not the text.
    QTest::newRow("an item without a name") << QByteArray(R"({"item":"銀の鍵","quantity":1})")
                                            << u"アイテムを宝箱から取得しました"_s << 0;
    // A trap does not count as a find: the line for an empty chest comes first and the poison line
    // follows it.
    QTest::newRow("poison only") << QByteArray(R"({"trap_poison_damage":3})")
                                 << nothing + u"\n罠が発動し、毒を受けました"_s << 1;
    // Two trap lines but a count of 1, because the version rises once for a completed chest with a
    // trap, not once for each trap.
    QTest::newRow("both traps, one count")
        << QByteArray(R"({"trap_cp_damage":2,"trap_poison_damage":1})")
        << nothing + u"\n罠が発動し、CPが2減少しました\n罠が発動し、毒を受けました"_s << 1;
    QTest::newRow("nothing found") << QByteArray("{}") << nothing << 0;
}

void TestGameClientRoomActivities::chestCompleted()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, result);
    QFETCH(int, traps);

    Fixture fixture;
    const auto client = inRoomWith(fixture, "chest", world::chest(u"chest-1"_s));
    QVERIFY(client);
    client->openChest();
    // Takes the command's frame, so the delivery below is the server's answer to an opening that
    // is truly under way.
    QCOMPARE(fixture.nextFrame(), frame(u"chest.open"_s));
    client->setLastError(u"前の知らせ"_s);

    QVERIFY(world::deliver(fixture, *client, u"chest.completed"_s, json::parse(payload)));
    QVERIFY(!client->isOpeningChest());
    QCOMPARE(client->chestResultMessage(), std::optional(result));
    // The client is new in each row, so the version starts at 0 and the expected value is the rise
    // from this one event.
    QCOMPARE(client->chestTrapVersion(), traps);
    // The notice was set just before the delivery, so its absence shows that completion clears it.
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientRoomActivities::collectionCompleted_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("result");

    // Blanks around the name are trimmed. As with chests, the quantity is not part of the text.
    QTest::newRow("named") << QByteArray(R"({"item":{"name":" 鉄鉱石 "},"quantity":2})") << u"鉄鉱石を収集した"_s;
    // The name is one ideographic space, which trims to nothing, so the general word for material
    // is used.
    QTest::newRow("a blank name") << QByteArray(R"({"item":{"name":"　"},"quantity":1})") << u"素材を収集した"_s;
    QTest::newRow("no item object") << QByteArray(R"({"item":[],"quantity":1})") << u"素材を収集した"_s;
    // The quantity decides before the name does: with 0 the item is not mentioned, although it has
    // a name.
    QTest::newRow("quantity 0") << QByteArray(R"({"item":{"name":"鉄鉱石"},"quantity":0})")
                                << u"何も収集できなかった"_s;
}

void TestGameClientRoomActivities::collectionCompleted()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, result);

    Fixture fixture;
    const auto client = inRoomWith(fixture, "collection", world::collectionPoint(u"point-1"_s));
    QVERIFY(client);
    // The wait begins by the server's event alone, without startCollection, and completion must
    // end it all the same.
    QVERIFY(world::deliver(fixture, *client, u"collection.started"_s));
    QVERIFY(client->isCollecting());
    client->setLastError(u"前の知らせ"_s);

    QVERIFY(world::deliver(fixture, *client, u"collection.completed"_s, json::parse(payload)));
    QVERIFY(!client->isCollecting());
    QCOMPARE(client->collectionResultMessage(), std::optional(result));
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientRoomActivities::cancelledAndLeaving()
{
    Fixture fixture;
    const auto client = inRoomWith(fixture, "collection", world::collectionPoint(u"point-1"_s));
    QVERIFY(client);

    // Only a message that says something replaces the one shown.
    QVERIFY(world::deliver(fixture, *client, u"chest.started"_s));
    // The client can hold both waits at once when the server says so; the two cancellations below
    // must then end one each.
    QVERIFY(world::deliver(fixture, *client, u"collection.started"_s));
    client->setLastError(u"前の知らせ"_s);
    // An empty message here and a missing one in the next delivery are treated alike: the wait
    // ends and the notice stays.
    QVERIFY(world::deliver(fixture, *client, u"chest.cancelled"_s, Json::object({{"message", ""}})));
    QVERIFY(world::deliver(fixture, *client, u"collection.cancelled"_s));
    QVERIFY(!client->isOpeningChest());
    QVERIFY(!client->isCollecting());
    QCOMPARE(client->lastError(), std::optional(u"前の知らせ"_s));
    // By now nothing is being collected, yet a cancellation that carries a message still shows it.
    QVERIFY(world::deliver(fixture, *client, u"collection.cancelled"_s, Json::object({{"message", "中断しました"}})));
    QCOMPARE(client->lastError(), std::optional(u"中断しました"_s));

    // Leaving asks the server and forgets the results; the room stays until
    // the server says it was left.
    Probe::chestResultMessage(*client) = u"宝箱の結果"_s;
    Probe::collectionResultMessage(*client) = u"収集の結果"_s;
    QSignalSpy changed(client.get(), &GameClient::changed);
    client->leaveSubLocation();
    QCOMPARE(fixture.nextFrame(), frame(u"room.leave"_s, u"{\"scope\":\"sublocation\"}"_s));
    // The results vanish without a changed signal, so anyone showing them learns of it with some
    // later change.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->chestResultMessage(), std::nullopt);
    QCOMPARE(client->collectionResultMessage(), std::nullopt);
    QVERIFY(client->subLocation());
    // The scope names location and room, and this event, not the command, is what empties
    // subLocation.
    QVERIFY(world::deliver(fixture, *client, u"room.left"_s, Json::object(),
                           world::scope(u"sublocation"_s, u"loc-1"_s, u"room"_s)));
    QCOMPARE(client->subLocation(), std::nullopt);
    // With no room left to leave, a second call sends nothing.
    client->leaveSubLocation();
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientRoomActivities::anErrorEndsTheWait_data()
{
    QTest::addColumn<QString>("waitingFor");
    QTest::addColumn<QString>("code");
    // An empty optional means that no message is expected. The other tables in this test use an
    // empty text for what is sent instead.
    QTest::addColumn<std::optional<QString>>("lastError");
    QTest::addColumn<std::optional<QString>>("chestResult");

    const QString message = u"採れませんでした"_s;
    // A depleted point is an ordinary end of gathering: the wait stops and the error text is not
    // shown.
    QTest::newRow("a depleted point while gathering") << u"collection.started"_s << u"collection_depleted"_s
                                                      << std::optional<QString>() << std::optional<QString>();
    QTest::newRow("another error while gathering") << u"collection.started"_s << u"busy"_s << std::optional(message)
                                                   << std::optional<QString>();
    // The same code outside of gathering is an error like others, so its message is shown.
    QTest::newRow("a depleted point, not gathering") << QString() << u"collection_depleted"_s
                                                     << std::optional(message) << std::optional<QString>();
    // While a chest is being opened the message goes to two places, the notice and the chest
    // result.
    QTest::newRow("while opening a chest") << u"chest.started"_s << u"locked"_s << std::optional(message)
                                           << std::optional(message);
}

void TestGameClientRoomActivities::anErrorEndsTheWait()
{
    QFETCH(QString, waitingFor);
    QFETCH(QString, code);
    QFETCH(std::optional<QString>, lastError);
    QFETCH(std::optional<QString>, chestResult);

    Fixture fixture;
    const auto client = inRoomWith(fixture, "collection", world::collectionPoint(u"point-1"_s));
    QVERIFY(client);
    if (!waitingFor.isEmpty())
        QVERIFY(world::deliver(fixture, *client, waitingFor));

    QVERIFY(world::deliver(fixture, *client, u"error"_s,
                           Json::object({{"code", json::toJsonText(code)}, {"message", "採れませんでした"}})));
    // Whatever the code, neither wait may survive an error.
    QVERIFY(!client->isCollecting());
    QVERIFY(!client->isOpeningChest());
    QCOMPARE(client->lastError(), lastError);
    QCOMPARE(client->chestResultMessage(), chestResult);
    // Errors do not fill the collection result, not even the one that ended a collection.
    QCOMPARE(client->collectionResultMessage(), std::nullopt);
}

void TestGameClientRoomActivities::anUnansweredWaitIsALostConnection_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<int>("startedAt"); // seconds; the server's "started" for it, -1: none

    QTest::newRow("a room join") << u"join"_s << -1;
    QTest::newRow("a chest") << u"chest"_s << -1;
    QTest::newRow("a collection") << u"collection"_s << -1;
    // The server's word that it is at work gives the wait its time again.
    QTest::newRow("a chest begun at 20 s") << u"chest"_s << 20;
    QTest::newRow("a collection begun at 20 s") << u"collection"_s << 20;
}

void TestGameClientRoomActivities::anUnansweredWaitIsALostConnection()
{
    QFETCH(QString, wait);
    QFETCH(int, startedAt);

    Fixture fixture;
    auto client = world::connectAtHome(fixture, adventurer(10, pickaxe()));
    QVERIFY(client);
    Json room = world::subLocation(u"room"_s, u"loc-1"_s, u"collection"_s);
    // The room has both a chest and a point, so that all rows share one setup and differ only in
    // the command they call.
    room["chest"] = world::chest(u"chest-1"_s);
    room["collection"] = world::collectionPoint(u"point-1"_s);
    QVERIFY(world::enterRoom(fixture, *client, room));
    const auto waiting = [&] {
        return wait == u"join"_s ? client->isJoiningRoom()
               : wait == u"chest"_s ? client->isOpeningChest()
                                   : client->isCollecting();
    };
    // Advances to a point in time by taking the difference from the current clock. Time that
    // passed in between, in a delivery for example, is therefore not added twice.
    const auto advanceTo = [&fixture](Instant when) {
        fixture.advance(std::chrono::milliseconds(when.millisecondsSinceEpoch()
                                                  - fixture.clock().now().millisecondsSinceEpoch()));
    };

    // Taken before the command, since the limit is reckoned from the moment the wait begins.
    const Instant start = fixture.clock().now();
    if (wait == u"join"_s)
        client->selectLocation(world::locationModel(u"loc-2"_s));
    else if (wait == u"chest"_s)
        client->openChest();
    else
        client->startCollection();
    QVERIFY(waiting());
    // The limit is 30 seconds. A started event at 20 seconds moves it from 30 to about 50 seconds
    // after the start.
    Instant limit = start.plusMilliseconds(30'000);
    if (startedAt >= 0) {
        advanceTo(start.plusMilliseconds(startedAt * 1000));
        QVERIFY(world::deliver(fixture, *client, wait == u"chest"_s ? u"chest.started"_s : u"collection.started"_s));
        // Read from the clock after the delivery, so any time the delivery itself took is included
        // in the new limit.
        limit = fixture.clock().now().plusMilliseconds(30'000);
    }

    // The checks sit 200 ms to either side of the limit. For a row begun at 20 seconds this one
    // lies well past the first 30, which proves that the wait was renewed.
    advanceTo(limit.plusMilliseconds(-200));
    QVERIFY(waiting());
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connected);

    // Silence past the limit: the wait ends and the connection counts as
    // broken, with the usual reconnect and re-sync.
    advanceTo(limit.plusMilliseconds(200));
    QVERIFY(!waiting());
    QCOMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(client->lastError(), std::optional(u"サーバーとの通信が切断されました"_s));
    // The unanswered join to loc-2 leaves the player where they were; a location changes by the
    // server's word, not by the request.
    QCOMPARE(client->location()->id, u"loc-1"_s);
    // Two seconds of test time are enough for the reconnect to fall due. QTRY_COMPARE then lets
    // the event loop run until the new connection is up.
    fixture.advance(std::chrono::seconds(2));
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::connected);
    // The waits stay ended after the reconnect; none of them is taken up again.
    QVERIFY(!client->isJoiningRoom() && !client->isOpeningChest() && !client->isCollecting());
}

void TestGameClientRoomActivities::questUpdated()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);

    // Entries that are not text are dropped, so of these four the first and the last remain, in
    // their order.
    Json lines = Json::array({"一行目", 2, nullptr, "二行目"});
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s,
                           Json::object({{"refresh_state", true},
                                         {"message", "目的を更新しました"},
                                         {"dialogue", lines},
                                         {"quest_id", "q-1"},
                                         {"sub_location_id", "hall"}})));
    // A refresh_state of true makes the client ask for the quest state by itself.
    QCOMPARE(fixture.nextFrame(), frame(u"quest.sync"_s));
    QCOMPARE(client->lastError(), std::optional(u"目的を更新しました"_s));
    QCOMPARE(client->questObjectiveDialogue(), (QStringList{u"一行目"_s, u"二行目"_s}));
    QCOMPARE(client->questObjectiveDialogueQuestId(), u"q-1"_s);
    QCOMPARE(client->questObjectiveDialogueSubLocationId(), u"hall"_s);
    QCOMPARE(client->questObjectiveDialogueVersion(), 1);

    // Dialogue that is not a list leaves the lines; an empty list is news.
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s,
                           Json::object({{"refresh_state", "yes"}, {"message", ""}, {"dialogue", "三行目"}})));
    // Neither the text "yes" nor the text in dialogue has the kind expected. No sync goes out, as
    // the marker further down confirms, and lines and version stay as they were.
    QCOMPARE(client->questObjectiveDialogue().size(), 2);
    QCOMPARE(client->questObjectiveDialogueVersion(), 1);
    QCOMPARE(client->lastError(), std::optional(u"目的を更新しました"_s));
    // A list, even an empty one, replaces the dialogue as a whole. With no quest_id in the event
    // the stored id becomes empty too, and the version goes to 2.
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s, Json::object({{"dialogue", Json::array()}})));
    QVERIFY(client->questObjectiveDialogue().isEmpty());
    QCOMPARE(client->questObjectiveDialogueQuestId(), QString());
    QCOMPARE(client->questObjectiveDialogueVersion(), 2);
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // Clearing what is already clear neither counts nor notifies.
    QSignalSpy changed(client.get(), &GameClient::changed);
    client->clearQuestObjectiveDialogue();
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->questObjectiveDialogueVersion(), 2);
    // This new dialogue makes the version 3, and the clearing that follows makes it 4.
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s,
                           Json::object({{"dialogue", Json::array({"続き"})}, {"quest_id", "q-2"}})));
    changed.clear();
    // Passing false holds back the signal, not the change: the version still rises.
    client->clearQuestObjectiveDialogue(false);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->questObjectiveDialogueVersion(), 4);
    // A quest_id without a dialogue changes nothing here, so the version stays at 4. The next
    // event has a list, an empty one, and makes it 5.
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s, Json::object({{"quest_id", "q-3"}})));
    QVERIFY(world::deliver(fixture, *client, u"quest.updated"_s,
                           Json::object({{"dialogue", Json::array()}, {"quest_id", "q-3"}})));
    changed.clear();
    // There are no lines to clear, but the id q-3 is still set. That is enough to count as not
    // clear, so the version reaches 6 and one signal goes out.
    client->clearQuestObjectiveDialogue();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(client->questObjectiveDialogueQuestId(), QString());
    QCOMPARE(client->questObjectiveDialogueVersion(), 6);
}

void TestGameClientRoomActivities::questCommandsAndCP()
{
    Fixture fixture;
    const auto client = world::connectAtHome(fixture);
    QVERIFY(client);
    // Gives the client a quest state with the NPC's room, which the commands below start from.
    QVERIFY(world::deliver(fixture, *client, u"quest.state"_s,
                           Json::object({{"selected_title_id", "t-1"}, {"npc_sub_location_id", "hall"}})));
    QCOMPARE(client->questState()->npcSubLocationId, u"hall"_s);

    client->talkToQuestNpc();
    client->acceptQuest(quest(u"q-1"_s));
    client->completeQuest(quest(u"q-1"_s));
    // The frames come in the order of the calls. Talking carries no quest id; accepting and
    // completing do.
    QCOMPARE(fixture.nextFrame(), frame(u"quest.talk"_s));
    QCOMPARE(fixture.nextFrame(), frame(u"quest.accept"_s, u"{\"quest_id\":\"q-1\"}"_s));
    QCOMPARE(fixture.nextFrame(), frame(u"quest.complete"_s, u"{\"quest_id\":\"q-1\"}"_s));

    // Without CP only turning a quest down and asking for the state go out.
    Probe::character(*client) = client->character()->withCurrentCP(0);
    client->talkToQuestNpc();
    client->acceptQuest(quest(u"q-1"_s));
    client->completeQuest(quest(u"q-1"_s));
    client->declineQuest(quest(u"q-2"_s));
    client->syncQuests();
    // The decline is the first frame to arrive, which shows that the three calls before it sent
    // nothing.
    QCOMPARE(fixture.nextFrame(), frame(u"quest.decline"_s, u"{\"quest_id\":\"q-2\"}"_s));
    QCOMPARE(fixture.nextFrame(), frame(u"quest.sync"_s));
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

QTEST_GUILESS_MAIN(TestGameClientRoomActivities)
#include "tst_game_client_room_activities.moc"
