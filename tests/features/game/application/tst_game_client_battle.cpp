/*
 * Feeds battle and room events to a connected GameClient and checks which battle, last action,
 * reward and version counters it holds afterwards. Each test starts with enterArena(), which
 * creates the client and so must succeed before anything else is touched; events for the room then
 * go through InArena::deliver(). The held battle outlives its room: it stays until the result is
 * dismissed, and a pending defeat even delays leaving the room until completeDefeatTransition().
 */
#include "character_test_records.h"
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// The battle of the room the character is in: what the server reports, the
// result shown afterwards, a defeat, and leaving while the battle runs.

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;
namespace records = test::character;

// The client is declared after the fixture and is therefore destroyed before it, so it never
// outlives the server side it is connected to.
struct InArena {
    Fixture fixture;
    std::unique_ptr<GameClient> client;

    // Needs a client, so enterArena() comes first. The scope names the room an event belongs to;
    // passing "hall" makes it an event of a room the character is not in.
    bool deliver(const QString& type, const Json& payload, const QString& subLocationId = u"arena"_s)
    {
        return world::deliver(fixture, *client, type, payload,
                              world::scope(u"sublocation"_s, u"loc-1"_s, subLocationId));
    }
};

// Connected and in the battle room "arena" of loc-1, where battle b-1 runs.
bool enterArena(InArena& arena, bool withBattle = true)
{
    // The steps are chained with && so that a failed connection stops before the client is
    // dereferenced. Without withBattle the room is entered but empty, for tests that send a battle
    // of their own.
    arena.client = world::connectAtHome(arena.fixture);
    return arena.client
           && world::enterRoom(arena.fixture, *arena.client, world::subLocation(u"arena"_s, u"loc-1"_s, u"battle"_s))
           && (!withBattle
               || arena.deliver(u"battle.state"_s, records::battle(u"b-1"_s, u"arena"_s, u"active"_s, u"一撃"_s)));
}

Json reward(std::int64_t experience)
{
    return Json::object({{"experience", experience}, {"silver", 10}});
}

// Puts id and status into one text, such as "b-1/active", so one comparison also covers the case
// without a battle.
QString battleText(const GameClient& client)
{
    return client.battle() ? client.battle()->battleId + u'/' + client.battle()->status : u"null"_s;
}

} // namespace

class TestGameClientBattle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void battleStateAndActions();
    void completion_data();
    void completion();
    void dismissingTheResult();
    void leavingARunningBattle_data();
    void leavingARunningBattle();
    void aDefeatWaitsForItsTransition();
    void aNewLocationKeepsAHeldBattle();
};

void TestGameClientBattle::battleStateAndActions()
{
    InArena arena;
    QVERIFY(enterArena(arena));
    GameClient& client = *arena.client;
    QVERIFY(client.isBattleActive());
    // The action was not sent by itself: it is taken from the log inside battle.state.
    QCOMPARE(client.lastBattleAction()->message, u"一撃"_s);

    // Another room's battle is not ours; an empty log keeps the last action.
    QVERIFY(arena.deliver(u"battle.updated"_s, records::battle(u"b-9"_s, u"hall"_s), u"hall"_s));
    QCOMPARE(battleText(client), u"b-1/active"_s);
    // This record has no log text, so its log is empty and replaces the held one, while the last
    // action is stored apart and survives.
    QVERIFY(arena.deliver(u"battle.updated"_s, records::battle(u"b-1"_s, u"arena"_s)));
    QVERIFY(client.battle()->actionLog.isEmpty());
    QCOMPARE(client.lastBattleAction()->message, u"一撃"_s);

    QVERIFY(arena.deliver(u"battle.action"_s, records::action(u"よその技"_s), u"hall"_s));
    // Still 0 although a last action is known: the counter follows battle.action events for this
    // room, not logs inside battle records.
    QCOMPARE(client.battleActionVersion(), 0);
    QVERIFY(arena.deliver(u"battle.action"_s, records::action(u"二撃"_s)));
    QCOMPARE(client.battleActionVersion(), 1);
    QCOMPARE(client.lastBattleAction()->message, u"二撃"_s);
    // A single action updates the last action and the counter but is not added to the held
    // battle's log.
    QVERIFY(client.battle()->actionLog.isEmpty());

    // A battle that its reader refuses fails the event and keeps the old one.
    Json broken = records::battle(u"b-2"_s, u"arena"_s);
    // The record needs enemy_name; with it gone the whole battle is unreadable.
    broken.erase("enemy_name");
    // Delivery succeeds even for an event the client refuses, so the error has to be checked
    // separately.
    QVERIFY(arena.deliver(u"battle.state"_s, broken));
    QCOMPARE(client.lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    QCOMPARE(battleText(client), u"b-1/active"_s);
}

void TestGameClientBattle::completion_data()
{
    QTest::addColumn<Json>("payload");
    QTest::addColumn<QString>("battle");
    QTest::addColumn<qint64>("experience"); // of the reward shown; -1: none
    // The character has CP 10 before the event and 42 in the payload, so this column tells whether
    // the payload's character was taken over.
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<qint64>("version");

    const Json won = records::battle(u"b-1"_s, u"arena"_s, u"victory"_s, u"とどめ"_s);
    const Json character = world::skilledCharacter(42);
    // The ll suffix matters: Qt Test compares the type of each value with its column at run time,
    // and a plain int does not match qint64.
    QTest::newRow("the held battle")
        << Json::object({{"battle", won}, {"reward", reward(7)}, {"character", character}}) << u"b-1/victory"_s
        << 7ll << 42ll << 1ll;
    // The id is compared with the held b-1 before anything is applied. On a mismatch the reward
    // and the character are dropped too, so CP stays 10 and the counter 0.
    QTest::newRow("another battle id")
        << Json::object({{"battle", records::battle(u"b-2"_s, u"arena"_s, u"victory"_s)}, {"reward", reward(7)},
                         {"character", character}})
        << u"b-1/active"_s << -1ll << 10ll << 0ll;
    // With no battle in the payload there is no id to compare, so reward, character and counter
    // are taken over while the held battle stays active.
    QTest::newRow("without a battle") << Json::object({{"reward", reward(3)}, {"character", character}})
                                      << u"b-1/active"_s << 3ll << 42ll << 1ll;
    // Read whole: a reward of the wrong kind keeps the battle as it was.
    QTest::newRow("a malformed reward")
        << Json::object({{"battle", won}, {"reward", Json::object({{"experience", "many"}})}}) << u"b-1/active"_s
        << -1ll << 10ll << 0ll;
    // Battle and reward are readable here, yet neither is applied: one bad part rejects the event.
    QTest::newRow("a malformed inventory")
        << Json::object({{"battle", won}, {"reward", reward(7)}, {"inventory", Json::object({{"capacity", "many"}})}})
        << u"b-1/active"_s << -1ll << 10ll << 0ll;
    Json noPlayer = character;
    noPlayer.erase("player_id");
    QTest::newRow("a malformed character")
        << Json::object({{"battle", won}, {"reward", reward(7)}, {"character", noPlayer}}) << u"b-1/active"_s << -1ll
        << 10ll << 0ll;
}

void TestGameClientBattle::completion()
{
    QFETCH(Json, payload);
    QFETCH(QString, battle);
    QFETCH(qint64, experience);
    QFETCH(qint64, cp);
    QFETCH(qint64, version);

    InArena arena;
    QVERIFY(enterArena(arena));
    GameClient& client = *arena.client;

    // True for the malformed rows as well; what the client made of the event shows in the state
    // below.
    QVERIFY(arena.deliver(u"battle.completed"_s, payload));

    QCOMPARE(battleText(client), battle);
    QCOMPARE(client.battleReward() ? client.battleReward()->experience : -1, experience);
    QCOMPARE(client.character()->cp, cp);
    QCOMPARE(client.battleCompletedVersion(), version);
    // The last action changes together with the battle: "とどめ" stands in the log of the won battle
    // and is taken over only when that battle is.
    QCOMPARE(client.lastBattleAction()->message, battle == u"b-1/victory"_s ? u"とどめ"_s : u"一撃"_s);
}

void TestGameClientBattle::dismissingTheResult()
{
    InArena arena;
    QVERIFY(enterArena(arena));
    GameClient& client = *arena.client;
    QSignalSpy changed(&client, &GameClient::changed);

    // A running battle cannot be dismissed; the call changes nothing and gives no notice.
    client.dismissBattleResult();
    QCOMPARE(battleText(client), u"b-1/active"_s);
    QCOMPARE(changed.size(), 0);

    QVERIFY(arena.deliver(u"battle.completed"_s,
                          Json::object({{"battle", records::battle(u"b-1"_s, u"arena"_s, u"victory"_s)},
                                        {"reward", reward(7)}})));
    // Drops the notices of the completion, so the count below belongs to the dismissal.
    changed.clear();
    client.dismissBattleResult();
    QCOMPARE(changed.size(), 1);
    // Battle, reward and last action are cleared together, with a single notice.
    QCOMPARE(client.battle(), std::nullopt);
    QCOMPARE(client.battleReward(), std::nullopt);
    QCOMPARE(client.lastBattleAction(), std::nullopt);
}

void TestGameClientBattle::leavingARunningBattle_data()
{
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("ownStatus"); // the player's entry in the battle
    QTest::addColumn<QString>("status");

    // The client works out the final status itself. CP 0 means defeated even if the entry still
    // says active.
    QTest::newRow("CP 0") << 0ll << u"active"_s << u"defeated"_s;
    // The other way round, a defeated entry decides even with CP 10 left.
    QTest::newRow("a defeated entry") << 10ll << u"defeated"_s << u"defeated"_s;
    QTest::newRow("CP left, no defeated entry") << 10ll << u"active"_s << u"left"_s;
}

void TestGameClientBattle::leavingARunningBattle()
{
    QFETCH(qint64, cp);
    QFETCH(QString, ownStatus);
    QFETCH(QString, status);

    InArena arena;
    // Entered without a battle, because the participant's status has to be edited before the
    // record is sent.
    QVERIFY(enterArena(arena, false));
    GameClient& client = *arena.client;
    Json running = records::battle(u"b-1"_s, u"arena"_s, u"active"_s, u"一撃"_s);
    // The first participant is the player's own entry.
    running["participants"][0]["status"] = json::toJsonText(ownStatus);
    QVERIFY(arena.deliver(u"battle.state"_s, running));
    Probe::character(client)->cp = cp;
    // Three minutes pass after the last event, so lastActionAt can equal the current time only if
    // leaving sets it.
    arena.fixture.clock().advance(std::chrono::minutes(3));

    QVERIFY(arena.deliver(u"room.left"_s, Json::object()));

    QCOMPARE(client.subLocation(), std::nullopt);
    // The room is gone but the battle is kept with its final status, so a result can still be
    // shown.
    QCOMPARE(battleText(client), u"b-1/"_s + status);
    QCOMPARE(client.battle()->lastActionAt, arena.fixture.clock().now());
    QCOMPARE(client.lastBattleAction()->message, u"一撃"_s);
}

void TestGameClientBattle::aDefeatWaitsForItsTransition()
{
    InArena arena;
    QVERIFY(enterArena(arena));
    GameClient& client = *arena.client;
    // Poison is set beforehand so that its clearing by the defeat can be seen.
    Probe::character(client)->poisonDamage = 4;

    // An empty payload gives the built-in text; a message of the server's own replaces it, as the
    // second half shows.
    QVERIFY(arena.deliver(u"battle.participant_defeated"_s, Json::object()));
    QVERIFY(client.pendingDefeatEvent());
    QCOMPARE(client.character()->cp, 0);
    QCOMPARE(client.character()->poisonDamage, 0);
    QCOMPARE(client.lastError(), std::optional(u"CPが0になったため、戦闘から離脱した"_s));

    // The death is shown first: the room is left by the transition.
    QVERIFY(arena.deliver(u"room.left"_s, Json::object()));
    // room.left has arrived, yet the room is still held because a defeat is pending.
    QCOMPARE(client.subLocation()->id, u"arena"_s);
    QSignalSpy changed(&client, &GameClient::changed);
    // Carries out the held-back leaving: the defeat is cleared, the room left and the battle
    // marked defeated, with one notice for all of it.
    client.completeDefeatTransition();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(client.pendingDefeatEvent(), std::nullopt);
    QCOMPARE(client.subLocation(), std::nullopt);
    QCOMPARE(battleText(client), u"b-1/defeated"_s);
    // Without a pending defeat the call does nothing, so the count stays at 1 and repeating it is
    // harmless.
    client.completeDefeatTransition();
    QCOMPARE(changed.size(), 1);

    // A vanished monster moves the player even while a defeat is held.
    InArena again;
    QVERIFY(enterArena(again));
    QVERIFY(again.deliver(u"battle.participant_defeated"_s, Json::object({{"message", "倒れた"}})));
    QCOMPARE(again.client->lastError(), std::optional(u"倒れた"_s));
    // In contrast to room.left this leaves the room at once, and the defeat remains pending for
    // its transition.
    QVERIFY(again.deliver(u"sublocation.unavailable"_s, Json::object()));
    QCOMPARE(again.client->subLocation(), std::nullopt);
    QCOMPARE(again.client->lastError(), std::optional(u"モンスターが姿を消した"_s));
    QVERIFY(again.client->pendingDefeatEvent());
}

void TestGameClientBattle::aNewLocationKeepsAHeldBattle()
{
    InArena arena;
    QVERIFY(enterArena(arena));
    GameClient& client = *arena.client;
    // A reward without a battle leaves b-1 active, so a result and a running battle are both held
    // when the location changes.
    QVERIFY(arena.deliver(u"battle.completed"_s, Json::object({{"reward", reward(7)}})));

    // Uses world::deliver() because InArena::deliver() would scope the event to the room, and this
    // one belongs to the new location.
    QVERIFY(world::deliver(arena.fixture, client, u"location.state"_s,
                           world::locationState(world::location(u"loc-2"_s, {u"loc-1"_s}), {}),
                           world::scope(u"location"_s, u"loc-2"_s)));

    QCOMPARE(client.location()->id, u"loc-2"_s);
    // The room belonged to loc-1 and is dropped with it, while battle, reward and last action
    // stay.
    QCOMPARE(client.subLocation(), std::nullopt);
    QCOMPARE(battleText(client), u"b-1/active"_s);
    QCOMPARE(client.battleReward()->experience, 7);
    QCOMPARE(client.lastBattleAction()->message, u"一撃"_s);
}

QTEST_GUILESS_MAIN(TestGameClientBattle)
#include "tst_game_client_battle.moc"
