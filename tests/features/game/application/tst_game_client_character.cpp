/*
 * Checks which character commands GameClient sends, which ones it refuses and with what message,
 * and how server events change the held character. The tests connect with connectSession(), shape
 * the character in place through Probe, then issue a command or deliver an event. The result is
 * read from the next frame, lastError() and the character itself; a marker frame coming next shows
 * that nothing was sent. Refusals are either silent or carry a message, and the tables spell out
 * which. The last test counts HTTP requests instead, to show when creation options are fetched
 * again.
 */
#include "character_test_records.h"
#include "features/game/application/game_client_payload.h"
#include "support/game_session_fixture.h"
#include "world_test_events.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// The character's own commands: recovery magic outside battle, battle logic
// sets, the profile comment, and the character record the server replaces.

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
namespace world = test::world;
namespace records = test::character;

// Members are destroyed in reverse order, so the client goes before the fixture it is connected
// to.
struct Connected {
    Fixture fixture;
    std::unique_ptr<GameClient> client;
};

// Must return true before character() or the client is used, as both dereference the pointer.
bool connectSession(Connected& session, const Json& character = world::skilledCharacter())
{
    session.client = world::connectAtHome(session.fixture, character);
    return session.client != nullptr;
}

// Refers to the character inside the client, so a write takes effect at once, without an event or
// a changed notice. The reference must not be used after the client's character has been reset.
CharacterModel& character(Connected& session)
{
    return *Probe::character(*session.client);
}

// Differs from the default record in the two levels alone, so a change seen after such an event
// comes from the levels.
Json characterWithLevels(std::int64_t battleLevel, std::int64_t craftLevel)
{
    Json object = world::skilledCharacter();
    object["battle_level"] = battleLevel;
    object["craft_level"] = craftLevel;
    return object;
}

} // namespace

class TestGameClientCharacter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abilityUseStatus_data();
    void abilityUseStatus();
    void usingAbilities_data();
    void usingAbilities();
    void logicSets_data();
    void logicSets();
    void logicUpdateCarriesTheStoredVersion();
    void logicCommandsAnswerWhetherTheySent_data();
    void logicCommandsAnswerWhetherTheySent();
    void logicEvents_data();
    void logicEvents();
    void comment_data();
    void comment();
    void characterUpdated();
    void levelGainAtTheEndsOfTheRange_data();
    void levelGainAtTheEndsOfTheRange();
    void characterOptionsAreCached();
};

void TestGameClientCharacter::abilityUseStatus_data()
{
    // Names a state that the test sets up before asking. The text must match one of its branches
    // exactly; an unknown word would leave the character as connected without any complaint.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("effectType");
    QTest::addColumn<qint64>("cpCost");
    // No target means the character itself, and so does the own id player-1; any other id means
    // another player, for whom fewer checks apply.
    QTest::addColumn<std::optional<QString>>("target");
    QTest::addColumn<NonCombatAbilityUseStatus>("expected");

    using S = NonCombatAbilityUseStatus;
    const std::optional<QString> self;
    const std::optional<QString> other(u"p-2"_s);
    const QString heal = u"cp_recovery"_s;
    const QString cure = u"cure_poison"_s;
    QTest::newRow("no character") << u"no character"_s << heal << 5ll << self << S::unavailable;
    QTest::newRow("active battle") << u"active battle"_s << heal << 5ll << self << S::unavailable;
    // The kind of the room is enough: recovery is unavailable there even before a battle has
    // started.
    QTest::newRow("battle room, no battle") << u"battle room"_s << heal << 5ll << self << S::unavailable;
    // The effect is still a recovery here; the test changes the school of the magic, and that
    // makes it unusable outside battle.
    QTest::newRow("not usable outside battle") << u"attack magic"_s << heal << 5ll << self << S::unavailable;
    QTest::newRow("self at full CP") << u"full CP"_s << heal << 5ll << self << S::cpFull;
    QTest::newRow("own id at full CP") << u"full CP"_s << heal << 5ll << std::optional(u"player-1"_s) << S::cpFull;
    // Full CP is a reason to refuse for oneself only. The client does not compare the other
    // player's CP.
    QTest::newRow("other player at full CP") << u"full CP"_s << heal << 5ll << other << S::available;
    // 4 CP against a cost of 5. The target is another player, so the check for full CP cannot get
    // in the way.
    QTest::newRow("CP below the cost") << u"CP 4"_s << heal << 5ll << other << S::cpInsufficient;
    // A cost of 0 still needs at least 1 CP, so at CP 0 even free magic is refused.
    QTest::newRow("cost 0 needs CP 1") << u"CP 0"_s << heal << 0ll << self << S::cpInsufficient;
    // CP 4 covers the cost of 1, so the missing poison is what decides.
    QTest::newRow("antidote without poison") << u"CP 4"_s << cure << 1ll << self << S::poisonAbsent;
    // As with full CP, the state of another player is not checked, and the request is left to go
    // out.
    QTest::newRow("antidote on another") << u"CP 4"_s << cure << 1ll << other << S::available;
    QTest::newRow("antidote with poison") << u"poisoned"_s << cure << 1ll << self << S::available;
    // The boundary: CP 4 for a cost of 4 is enough. The target is an empty id instead of a missing
    // one.
    QTest::newRow("available") << u"CP 4"_s << heal << 4ll << std::optional(QString()) << S::available;
}

void TestGameClientCharacter::abilityUseStatus()
{
    QFETCH(QString, situation);
    QFETCH(QString, effectType);
    QFETCH(qint64, cpCost);
    QFETCH(std::optional<QString>, target);
    QFETCH(NonCombatAbilityUseStatus, expected);

    Connected session;
    QVERIFY(connectSession(session));
    AbilityModel ability = records::recoveryMagic(effectType, cpCost);
    CharacterModel& own = character(session);
    if (situation == u"no character") {
        // From here on the reference taken above is dead; the remaining branches are skipped, so
        // it is not touched again.
        Probe::character(*session.client).reset();
    } else if (situation == u"active battle" || situation == u"battle room") {
        // Both situations enter the battle room, but one of them gets no battle, which separates
        // the check of the room from the check of the battle.
        QVERIFY(world::enterRoom(session.fixture, *session.client, world::subLocation(u"arena"_s, u"loc-1"_s, u"battle"_s)));
        if (situation == u"active battle") {
            QVERIFY(world::deliver(session.fixture, *session.client, u"battle.state"_s,
                                   records::battle(u"b-1"_s, u"arena"_s),
                                   world::scope(u"sublocation"_s, u"loc-1"_s, u"arena"_s)));
            // Guards the setup: the status is the same for a battle room alone, so a battle that
            // failed to start would go unnoticed.
            QVERIFY(session.client->isBattleActive());
        }
    } else if (situation == u"attack magic") {
        ability.magicSchool = u"attack"_s;
    } else if (situation == u"full CP") {
        // Full means equal to the character's own maximum, whatever the record sets it to.
        own.cp = own.maxCp;
    } else if (situation == u"CP 4") {
        own.cp = 4;
    } else if (situation == u"CP 0") {
        own.cp = 0;
    } else if (situation == u"poisoned") {
        // Any poison damage above 0 stands for being poisoned.
        own.poisonDamage = 3;
    }

    QCOMPARE(session.client->nonCombatAbilityUseStatus(ability, target), expected);
}

void TestGameClientCharacter::usingAbilities_data()
{
    QTest::addColumn<QString>("effectType");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<bool>("inBattleRoom");
    QTest::addColumn<QString>("target");
    // The whole frame as text; empty means that nothing may go out.
    QTest::addColumn<QString>("sent");
    // The text left in lastError(). Each refusal in this table has one, unlike the logic commands
    // below, some of which fail silently.
    QTest::addColumn<std::optional<QString>>("message");

    const QString heal = u"cp_recovery"_s;
    // With an empty target the payload has no target_player_id key at all, rather than an empty
    // one.
    QTest::newRow("on oneself") << heal << 10ll << false << QString()
                                << u"{\"type\":\"ability.use\",\"payload\":{\"ability_id\":\"heal\"}}"_s
                                << std::optional<QString>();
    // CP 100 is the maximum, as the next row shows, yet healing someone else is still allowed.
    QTest::newRow("on another player at full CP")
        << heal << 100ll << false << u"p-2"_s
        << u"{\"type\":\"ability.use\",\"payload\":{\"ability_id\":\"heal\",\"target_player_id\":\"p-2\"}}"_s
        << std::optional<QString>();
    QTest::newRow("full CP") << heal << 100ll << false << QString() << QString()
                             << std::optional(u"継戦能力が満タンです"_s);
    // The default cost of the test magic lies between these rows: CP 2 is too little and CP 10 is
    // enough.
    QTest::newRow("too little CP") << heal << 2ll << false << u"p-2"_s << QString()
                                   << std::optional(u"継戦能力が不足しています"_s);
    // The own id is given explicitly, so the check for poison applies just as it does without a
    // target.
    QTest::newRow("no poison") << u"cure_poison"_s << 10ll << false << u"player-1"_s << QString()
                               << std::optional(u"解毒する毒がありません"_s);
    QTest::newRow("in a battle room") << heal << 10ll << true << QString() << QString()
                                      << std::optional(u"この能力は非戦闘中の回復には使えません"_s);
}

void TestGameClientCharacter::usingAbilities()
{
    QFETCH(QString, effectType);
    QFETCH(qint64, cp);
    QFETCH(bool, inBattleRoom);
    QFETCH(QString, target);
    QFETCH(QString, sent);
    QFETCH(std::optional<QString>, message);

    Connected session;
    QVERIFY(connectSession(session));
    if (inBattleRoom)
        QVERIFY(world::enterRoom(session.fixture, *session.client, world::subLocation(u"arena"_s, u"loc-1"_s, u"battle"_s)));
    character(session).cp = cp;
    // Created after the setup, so entering the room is not counted.
    QSignalSpy changed(session.client.get(), &GameClient::changed);

    session.client->useNonCombatAbility(records::recoveryMagic(effectType), target);

    if (sent.isEmpty())
        QVERIFY(session.fixture.nextFrameIsMarker(*session.client));
    else
        QCOMPARE(session.fixture.nextFrame(), sent);
    QCOMPARE(session.client->lastError(), message);
    // A refusal gives one notice, for its message. Sending gives none, since the client's state
    // has not changed yet.
    QCOMPARE(changed.size(), message ? 1 : 0);
}

void TestGameClientCharacter::logicSets_data()
{
    QTest::addColumn<QStringList>("sets"); // empty: the list was not sent, only the logic in use
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<std::optional<QString>>("message");

    const QStringList three{u"l-1"_s, u"l-2"_s, u"l-3"_s};
    const QStringList four{u"l-1"_s, u"l-2"_s, u"l-3"_s, u"l-4"_s};
    const std::optional<QString> none;
    const std::optional<QString> tooMany(u"ロジックセットは4つまで登録できます"_s);
    // Three sets leave room for a fourth, so the request is sent.
    QTest::newRow("create with 3") << three << u"create"_s << u"{\"type\":\"logic.create\",\"payload\":{}}"_s << none;
    // The limit of 4 is checked by the client, and the request does not reach the server.
    QTest::newRow("create with 4") << four << u"create"_s << QString() << tooMany;
    // There is no command for duplicating: it is logic.create with the id of the set to copy.
    QTest::newRow("duplicate with 3")
        << three << u"duplicate l-2"_s
        << u"{\"type\":\"logic.create\",\"payload\":{\"source_logic_id\":\"l-2\"}}"_s << none;
    QTest::newRow("duplicate with 4") << four << u"duplicate l-2"_s << QString() << tooMany;
    // An id that is not in the list is ignored without a message, and the same goes for deleting
    // and selecting.
    QTest::newRow("duplicate an unknown set") << three << u"duplicate l-9"_s << QString() << none;
    // Without a list, the logic in use counts as the single set, so deleting is refused because
    // one set must remain.
    QTest::newRow("delete the only set, list not sent")
        << QStringList() << u"delete character"_s << QString() << std::optional(u"ロジックセットは1つ以上必要です"_s);
    QTest::newRow("delete one of 3") << three << u"delete l-3"_s
                                     << u"{\"type\":\"logic.delete\",\"payload\":{\"logic_id\":\"l-3\"}}"_s << none;
    QTest::newRow("delete an unknown set") << three << u"delete l-9"_s << QString() << none;
    QTest::newRow("select another") << three << u"select l-2"_s
                                    << u"{\"type\":\"logic.select\",\"payload\":{\"logic_id\":\"l-2\"}}"_s << none;
    // l-1 is already in use, so selecting it is neither sent nor reported as an error.
    QTest::newRow("select the current") << three << u"select l-1"_s << QString() << none;
    QTest::newRow("select an unknown set") << three << u"select l-9"_s << QString() << none;
    // l-2 exists and is not in use; the running battle alone stops the change, and here the user
    // is told why.
    QTest::newRow("select during a battle") << three << u"select l-2 in battle"_s << QString()
                                            << std::optional(u"戦闘中はロジックセットを切り替えられません"_s);
    // Three sets would allow a fourth, so CP 0 is the reason for the refusal, and it is silent.
    QTest::newRow("create at CP 0") << three << u"create at CP 0"_s << QString() << none;
}

void TestGameClientCharacter::logicSets()
{
    QFETCH(QStringList, sets);
    QFETCH(QString, operation);
    QFETCH(QString, sent);
    QFETCH(std::optional<QString>, message);

    Connected session;
    QVERIFY(connectSession(session));
    // The suffix asks for a running battle and is cut off afterwards: "select l-2 in battle"
    // becomes "select l-2", which the split below can read.
    if (operation.endsWith(u" in battle"_s)) {
        QVERIFY(world::enterRoom(session.fixture, *session.client, world::subLocation(u"arena"_s, u"loc-1"_s, u"battle"_s)));
        QVERIFY(world::deliver(session.fixture, *session.client, u"battle.state"_s,
                               records::battle(u"b-1"_s, u"arena"_s),
                               world::scope(u"sublocation"_s, u"loc-1"_s, u"arena"_s)));
        operation.chop(QStringView(u" in battle").size());
    }
    CharacterModel& own = character(session);
    // The whole record is replaced through the reference, so the client holds the new sets without
    // any event.
    own = records::withLogicSets(own, sets);
    // Makes certain that the list is empty while the logic in use stays, as if the server had sent
    // that one alone.
    if (sets.isEmpty())
        own.battleLogics.clear();
    if (operation == u"create at CP 0") {
        own.cp = 0;
        operation = u"create"_s;
    }

    // The first word is the command and the second the set id; "create" has no second word, and
    // its branch does not read one.
    const QStringList words = operation.split(u' ');
    GameClient& client = *session.client;
    if (words[0] == u"create")
        client.createBattleLogic();
    else if (words[0] == u"duplicate")
        client.duplicateBattleLogic(words[1]);
    else if (words[0] == u"delete")
        client.deleteBattleLogic(words[1]);
    else if (words[0] == u"select")
        client.selectBattleLogic(words[1]);

    if (sent.isEmpty())
        QVERIFY(session.fixture.nextFrameIsMarker(client));
    else
        QCOMPARE(session.fixture.nextFrame(), sent);
    // A sent command must leave no message, and a silent refusal none either.
    QCOMPARE(client.lastError(), message);
}

// An update names the version it is based on, taken from the client's stored sets and not from the
// edited copy.
void TestGameClientCharacter::logicUpdateCarriesTheStoredVersion()
{
    Connected session;
    QVERIFY(connectSession(session));
    CharacterModel& own = character(session);
    own = records::withLogicSets(own, {u"l-1"_s, u"l-2"_s}); // versions 10 and 11, l-1 in use

    // 99 is deliberately wrong. If the client passed on the version of the edited set, it would
    // turn up in the frame.
    BattleLogicModel edited = records::logicSet(u"l-2"_s, 99);
    edited.name = u"守り"_s;
    BattleLogicRuleModel guard;
    guard.action.actionId = u"guard"_s;
    BattleLogicRuleModel strike;
    strike.action.actionId = u"strike"_s;
    // Two different rules, so that a change of their order would show in the frame.
    edited.rules = {guard, strike};
    Json rules = Json::array({guard.toJson(), strike.toJson()});
    // Builds the frame with the same command and serialize functions as the code, so the texts can
    // be compared directly. The fallback action is read from the edited set at the time of the
    // call.
    const auto expected = [&](const QString& id, std::int64_t version) {
        Json payload = Json::object();
        payload["logic_id"] = json::toJsonText(id);
        payload["name"] = "守り";
        payload["expected_version"] = version;
        payload["rules"] = rules;
        payload["fallback_action"] = edited.fallbackAction.toJson();
        return QString::fromUtf8(json::serialize(event_payload::command(u"logic.update"_s, payload)));
    };

    session.client->updateBattleLogic(edited);
    // 11 is the stored version of l-2.
    QCOMPARE(session.fixture.nextFrame(), expected(u"l-2"_s, 11));

    // A set the list does not hold goes against the version of the one in use.
    edited.logicId = u"l-new"_s;
    session.client->updateBattleLogic(edited);
    // 10 is the version of l-1. The update is still sent for an unknown set, whereas selecting one
    // is ignored.
    QCOMPARE(session.fixture.nextFrame(), expected(u"l-new"_s, 10));
}

// Both commands return whether a request went out, so a caller can tell a sent command from a
// refused one.
void TestGameClientCharacter::logicCommandsAnswerWhetherTheySent_data()
{
    QTest::addColumn<QString>("command"); // "select <id>" or "update <id>"
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("sent");

    // Gives each of the two commands the same five situations, ten rows in all. The select rows
    // after the loop cover refusals that depend on the chosen set or on a battle.
    for (const QString& command : {u"select l-2"_s, u"update l-2"_s}) {
        const QString kind = command.section(u' ', 0, 0);
        QTest::addRow("%s sends", qPrintable(kind)) << command << QString() << true;
        QTest::addRow("%s at CP 0", qPrintable(kind)) << command << u"CP 0"_s << false;
        QTest::addRow("%s in the background", qPrintable(kind)) << command << u"background"_s << false;
        QTest::addRow("%s while a join is pending", qPrintable(kind)) << command << u"joining"_s << false;
        QTest::addRow("%s without a character", qPrintable(kind)) << command << u"no character"_s << false;
    }
    // A set that is in use already counts as not sent, not as success.
    QTest::newRow("select the current set") << u"select l-1"_s << QString() << false;
    QTest::newRow("select an unknown set") << u"select l-9"_s << QString() << false;
    QTest::newRow("select during a battle") << u"select l-2"_s << u"battle"_s << false;
}

void TestGameClientCharacter::logicCommandsAnswerWhetherTheySent()
{
    QFETCH(QString, command);
    QFETCH(QString, situation);
    QFETCH(bool, sent);

    Connected session;
    QVERIFY(connectSession(session));
    GameClient& client = *session.client;
    // The battle is set up first because its events need a character and a connection that the
    // later situations take away.
    if (situation == u"battle") {
        QVERIFY(world::enterRoom(session.fixture, client, world::subLocation(u"arena"_s, u"loc-1"_s, u"battle"_s)));
        QVERIFY(world::deliver(session.fixture, client, u"battle.state"_s, records::battle(u"b-1"_s, u"arena"_s),
                               world::scope(u"sublocation"_s, u"loc-1"_s, u"arena"_s)));
    }
    CharacterModel& own = character(session);
    own = records::withLogicSets(own, {u"l-1"_s, u"l-2"_s});
    if (situation == u"CP 0")
        own.cp = 0;
    // Set through the client's public call, unlike the pending join, which is only a flag and is
    // written through Probe without any request.
    if (situation == u"background")
        client.setAppBackgrounded(true);
    if (situation == u"joining")
        Probe::isJoiningRoom(client) = true;
    // Comes last, since the reference to the character is dead after it.
    if (situation == u"no character")
        Probe::character(client).reset();

    // Everything after the first blank, so "select l-2" gives "l-2".
    const QString id = command.section(u' ', 1);
    const bool answered = command.startsWith(u"select"_s) ? client.selectBattleLogic(id)
                                                          : client.updateBattleLogic(records::logicSet(id));
    QCOMPARE(answered, sent);

    // Both blocks are lifted before the frame is read, so the check for the marker runs on a
    // client in its normal state.
    client.setAppBackgrounded(false);
    Probe::isJoiningRoom(client) = false;
    if (!sent) {
        // The answer false is checked against the wire as well: nothing may have been sent.
        QVERIFY(session.fixture.nextFrameIsMarker(client));
        return;
    }
    // Type and id are enough here; the full payloads are compared in the tests above.
    const Json frame = session.fixture.nextFrameJson();
    QCOMPARE(frame.at("type").get<std::string>(), command.startsWith(u"select"_s) ? "logic.select" : "logic.update");
    QCOMPARE(frame.at("payload").at("logic_id").get<std::string>(), "l-2");
}

void TestGameClientCharacter::logicEvents_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("sets"); // in use, then every set, as id:version
    QTest::addColumn<std::optional<QString>>("message");

    // The state before each event: l-1 in use at version 10, then the list with l-1 at 10 and l-2
    // at 11. A malformed event has to leave exactly this.
    const QString unchanged = u"l-1:10 | l-1:10 l-2:11"_s;
    const std::optional<QString> unreadable(u"イベントを読み込めませんでした"_s);
    // The list of the event replaces the held one: l-1 is missing from it and therefore
    // disappears.
    QTest::newRow("state with its list")
        << u"logic.selected"_s
        << uR"({"battle_logic":{"logic_id":"l-2","version":11},"battle_logics":[{"logic_id":"l-2","version":11}]})"_s
        << u"l-2:11 | l-2:11"_s << std::optional<QString>();
    // A payload that is itself one logic updates the matching entry, here to version 12. As l-1 is
    // also in use, the logic in use changes with it, and l-2 stays.
    QTest::newRow("one logic")
        << u"logic.updated"_s << uR"({"logic_id":"l-1","version":12})"_s << u"l-1:12 | l-1:12 l-2:11"_s
        << std::optional<QString>();
    // The version is text instead of a number. The empty list beside it must not clear the held
    // sets either.
    QTest::newRow("malformed logic in use")
        << u"logic.selected"_s << uR"({"battle_logic":{"logic_id":"l-2","version":"11"},"battle_logics":[]})"_s
        << unchanged << unreadable;
    // The logic in use and the first entry are fine; the bad rules of l-2 alone reject the event.
    QTest::newRow("malformed set in the list")
        << u"logic.deleted"_s
        << uR"({"battle_logic":{"logic_id":"l-1","version":10},)"
           uR"("battle_logics":[{"logic_id":"l-1","version":10},{"logic_id":"l-2","rules":"none"}]})"_s
        << unchanged << unreadable;
    // 1.5 is a number but not an integer, so it is no valid version and l-3 is not added.
    QTest::newRow("malformed single logic")
        << u"logic.created"_s << uR"({"logic_id":"l-3","version":1.5})"_s << unchanged << unreadable;
}

void TestGameClientCharacter::logicEvents()
{
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(QString, sets);
    QFETCH(std::optional<QString>, message);

    Connected session;
    QVERIFY(connectSession(session));
    character(session) = records::withLogicSets(character(session), {u"l-1"_s, u"l-2"_s});

    QVERIFY(world::deliver(session.fixture, *session.client, type, json::parse(payload.toUtf8())));

    const CharacterModel& own = *session.client->character();
    // The explicit return type turns the joined text into a QString at once, even where + yields a
    // string builder that refers to its operands.
    const auto label = [](const BattleLogicModel& logic) -> QString {
        return logic.logicId + u':' + QString::number(logic.version);
    };
    QStringList held;
    for (const BattleLogicModel& logic : own.battleLogics)
        held.append(label(logic));
    // For the starting state this gives "l-1:10 | l-1:10 l-2:11", which shows the logic in use and
    // the order of the list in one text.
    QCOMPARE(label(own.battleLogic) + u" | "_s + held.join(u' '), sets);
    QCOMPARE(session.client->lastError(), message);
}

void TestGameClientCharacter::comment_data()
{
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("sent"); // the comment that went out; empty: nothing

    // 😀 is two UTF-16 units but one code point.
    const QString full = QString(u"😀"_s).repeated(200);
    // Blanks and line break bring the raw text to 203 code points. It is accepted because trimming
    // comes before counting.
    QTest::newRow("200 code points after trimming") << (u"  "_s + full + u"\n"_s) << full;
    // One code point too many means that nothing is sent; the text is not cut to fit.
    QTest::newRow("201 code points") << (full + u"a"_s) << QString();
    // Trimmed, this equals the comment the character already has, so there is nothing to update.
    QTest::newRow("the current one in blanks") << u"  よろしく  "_s << QString();
    QTest::newRow("a new one, trimmed") << u" またね "_s << u"またね"_s;
}

void TestGameClientCharacter::comment()
{
    QFETCH(QString, comment);
    QFETCH(QString, sent);

    Connected session;
    QVERIFY(connectSession(session));
    // Gives the character the comment that the row with the unchanged text is compared with.
    character(session).comment = u"よろしく"_s;
    character(session).cp = 0; // the comment needs no CP

    session.client->updateCharacterComment(comment);

    if (sent.isEmpty()) {
        QVERIFY(session.fixture.nextFrameIsMarker(*session.client));
        return;
    }
    const Json frame = session.fixture.nextFrameJson();
    QCOMPARE(QString::fromStdString(frame.value("type", std::string())), u"character.profile.update"_s);
    // The comment is read back from the parsed frame, so it does not matter how the emoji are
    // escaped on the wire.
    QCOMPARE(QString::fromStdString(frame["payload"]["comment"].get<std::string>()), sent);
}

// Each row gives both levels before and after the event. The points in the message are the gains
// added up, held at the largest value where the true sum does not fit.
void TestGameClientCharacter::levelGainAtTheEndsOfTheRange_data()
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    QTest::addColumn<qint64>("battleBefore");
    QTest::addColumn<qint64>("craftBefore");
    QTest::addColumn<qint64>("battleAfter");
    QTest::addColumn<qint64>("craftAfter");
    QTest::addColumn<QString>("message");

    // An empty message in a row means that no level-up text is expected.
    const auto gained = [](qint64 points) -> QString {
        return u"レベルが上がりました。能力値ポイントを"_s + QString::number(points) + u"点獲得しました"_s;
    };
    const QString gainedMost = gained(max);
    // From 1 to max is a gain of max - 1, which still fits.
    QTest::newRow("battle level jumps to the largest") << 1LL << 1LL << max << 1LL << gained(max - 1);
    // Each level gains max - 1. The sum would overflow, so the message shows max.
    QTest::newRow("both levels jump to the largest") << 1LL << 1LL << max << max << gainedMost;
    // The battle level does not move and the craft level goes from 1 to 2, so 1 point is due.
    // Adding the levels themselves would overflow, as one of them is max already.
    QTest::newRow("craft gains one beside the largest battle level")
        << max << 1LL << max << 2LL << gained(1);
    // The difference between the ends is larger than qint64 can hold, so it too is held at max.
    QTest::newRow("from the smallest to the largest") << min << 0LL << max << 0LL << gainedMost;
    // A loss as large as the range must not wrap round into a gain.
    QTest::newRow("from the largest to the smallest") << max << 0LL << min << 0LL << QString();
    // The craft level gains exactly what the battle level loses. The total is unchanged, so there
    // is no message.
    QTest::newRow("one up and one down at the ends") << max << min << min << max << QString();
}

// Levels come from the server as they are: a sum at the end of the range
// must neither overflow nor lose the message of a real gain.
void TestGameClientCharacter::levelGainAtTheEndsOfTheRange()
{
    QFETCH(qint64, battleBefore);
    QFETCH(qint64, craftBefore);
    QFETCH(qint64, battleAfter);
    QFETCH(qint64, craftAfter);
    QFETCH(QString, message);

    Connected session;
    // The old levels arrive with the connecting record, so they are read in the same way as those
    // in the event.
    QVERIFY(connectSession(session, characterWithLevels(battleBefore, craftBefore)));
    // Clears anything left from connecting, so a message found below belongs to the event.
    session.client->setLastError(std::nullopt);
    QVERIFY(world::deliver(session.fixture, *session.client, u"character.updated"_s,
                           characterWithLevels(battleAfter, craftAfter)));
    QCOMPARE(session.client->lastError().value_or(QString()), message);
    // The level itself is stored unchanged; just the points in the message are limited.
    QCOMPARE(session.client->character()->battleLevel, battleAfter);
}

// Follows one character through several events in turn. Each step builds on the levels left by the
// one before: 4 and 3, then 2 and 3, at last 5 and 5.
void TestGameClientCharacter::characterUpdated()
{
    Connected session;
    QVERIFY(connectSession(session, characterWithLevels(3, 2)));
    // Learned during the session; the server's records below do not list it.
    character(session) = character(session).withLearnedAbility(records::recoveryMagic());

    QVERIFY(world::deliver(session.fixture, *session.client, u"character.updated"_s, characterWithLevels(4, 3)));
    // Battle level 3 to 4 and craft level 2 to 3 make 1 + 1 = 2 points.
    QCOMPARE(session.client->lastError(), std::optional(u"レベルが上がりました。能力値ポイントを2点獲得しました"_s));
    // The new record does not replace the character outright: the ability learned in the meantime
    // is carried over.
    QCOMPARE(session.client->character()->learnedAbilities.size(), 1);
    QCOMPARE(session.client->character()->learnedAbilities.first().id, u"heal"_s);

    // The level-up text would otherwise still be there and hide whether the next event sets one.
    session.client->setLastError(std::nullopt);
    // An equipment event brings a full character record too. The battle level falls from 4 to 2,
    // which is stored without a message.
    QVERIFY(world::deliver(session.fixture, *session.client, u"equipment.equipped"_s, characterWithLevels(2, 3)));
    QCOMPARE(session.client->lastError(), std::nullopt);
    QCOMPARE(session.client->character()->battleLevel, 2);

    // An empty equipment event keeps the record; a bad one fails as a whole.
    QVERIFY(world::deliver(session.fixture, *session.client, u"equipment.repaired"_s, Json::object()));
    QCOMPARE(session.client->character()->battleLevel, 2);
    // The levels of 9 are readable, so finding 2 afterwards shows that nothing was taken from a
    // record without its player id.
    Json broken = characterWithLevels(9, 9);
    broken.erase("player_id");
    QVERIFY(world::deliver(session.fixture, *session.client, u"character.updated"_s, broken));
    QCOMPARE(session.client->lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    QCOMPARE(session.client->character()->battleLevel, 2);

    // A message of the ability replaces the level-up text.
    Json used = Json::object({{"ability", Json::object({{"id", "heal"}, {"name", "回復"}})},
                              {"character", characterWithLevels(5, 5)},
                              {"message", "回復した"}});
    // The levels rise from 2 and 3 to 5 and 5, which would give a level-up text by itself; the
    // message of the event takes its place.
    QVERIFY(world::deliver(session.fixture, *session.client, u"ability.used"_s, used));
    // The counter has moved from 0, so a watcher can notice a use even when the same ability is
    // used again.
    QCOMPARE(session.client->abilityUsedVersion(), 1);
    QCOMPARE(session.client->lastUsedAbility()->id, u"heal"_s);
    QCOMPARE(session.client->lastError(), std::optional(u"回復した"_s));
    QCOMPARE(session.client->character()->battleLevel, 5);
}

// Loads the options three times, with a failure first, and counts the requests to tell a cached
// answer from a fetched one.
void TestGameClientCharacter::characterOptionsAreCached()
{
    Connected session;
    QVERIFY(connectSession(session));
    test::HttpsTestServer& http = session.fixture.http();
    // Two levels of optional: the outer one is empty if no answer came in time, the inner one if
    // the load ended without options. A failure is thus an answer, which the test can tell from a
    // timeout.
    const auto load = [&]() -> std::optional<std::optional<CharacterCreationOptionsModel>> {
        std::optional<std::optional<CharacterCreationOptionsModel>> outcome;
        session.client->loadCharacterOptions().then(
            session.client.get(), [&](Result<std::optional<CharacterCreationOptionsModel>> result) {
            outcome = result.hasValue() ? std::optional(result.get()) : std::nullopt;
        });
        // The answer arrives asynchronously, so the lambda waits until the callback has stored an
        // outcome.
        if (!ov::test::waitFor([&] { return outcome.has_value(); }, 10'000))
            return std::nullopt;
        return outcome;
    };
    // Filters by path, because connecting may have made requests of its own.
    const auto optionsRequests = [&] {
        qsizetype count = 0;
        for (const auto& request : http.requests())
            count += request.path() == "/api/v1/character-options" ? 1 : 0;
        return count;
    };

    // A failure is not kept: the next call asks again.
    http.answer("GET", "/api/v1/character-options", test::ScriptedAnswer::json(500, "{}"));
    auto failed = load();
    QVERIFY(failed);
    // The call did answer, but without options: the outer optional is set and the inner one is
    // empty.
    QCOMPARE(*failed, std::nullopt);
    // Failing to load the options is reported to the caller alone and leaves no message for the
    // user.
    QCOMPARE(session.client->lastError(), std::nullopt);

    // An empty object is a valid answer and gives an options value, so it is cached like any
    // other.
    http.answer("GET", "/api/v1/character-options", test::ScriptedAnswer::json(200, "{}"));
    auto first = load();
    QVERIFY(first && first->has_value());
    auto second = load();
    QVERIFY(second && second->has_value());
    // Three loads but two requests: the failed one and the first success. The last load was
    // answered from the cache.
    QCOMPARE(optionsRequests(), 2);
}

// No GUI is needed, so the slots run with a QCoreApplication. The moc output is included here
// because the test class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestGameClientCharacter)
#include "tst_game_client_character.moc"
