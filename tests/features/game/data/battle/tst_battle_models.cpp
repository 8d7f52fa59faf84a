/*
 * Checks how battle JSON becomes models: the defaults, the values that are tolerated, those that
 * must throw JsonTypeError, and the copy made when status and time change. Most battles start from
 * one small JSON object onto which a patch is merged, so a test spells out just what matters to
 * it. The last test feeds a run of logs to one BattleLogReader and compares each step with a plain
 * BattleModel::fromJson of the same tree, which makes the plain read the reference for the reader
 * that keeps state.
 */
#include "features/game/data/battle/battle_log_reader.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/battle/battle_reward_model.h"

#include <QHash>
#include <QTest>

#include <memory>
#include <optional>
#include <tuple>

using namespace ov;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::int64_t)

namespace {

Json parse(const QString& text) { return json::parse(QByteArrayView(text.toUtf8())); }

// These four keys are enough for a battle to read, so a failure after patching comes from the
// patch.
const QString kMinimalBattle =
    uR"({"battle_id": "b1", "sub_location_id": "s1", "target_id": "t1", "enemy_name": "スライム"})"_s;

// The minimal battle with the keys of `patch` replaced (arrays replaced whole).
Json battleWith(const QString& patch)
{
    Json battle = parse(kMinimalBattle);
    // In a JSON merge patch a null member deletes the key, so {"battle_id": null} means a missing
    // battle_id. A null inside an array is kept, because arrays are replaced whole.
    battle.merge_patch(parse(patch));
    return battle;
}

// Returns a tuple of references, so the action must outlive it; comparing two such tuples compares
// the fields' values.
auto everyField(const BattleActionModel& action)
{
    // The tuple below has 18 members: 11 strings, 3 lists and 4 eight-byte values, the time being
    // the fourth. A list's size does not depend on its element type, so QList<int> stands for all
    // three. A new field changes the size and stops the build until this function is brought up to
    // date.
    static_assert(sizeof(BattleActionModel) == 11 * sizeof(QString) + 3 * sizeof(QList<int>) + 4 * sizeof(std::int64_t),
                  "a field was added: compare it here too");
    return std::tie(action.battleId, action.actorType, action.actorId, action.actorName, action.actionId,
                    action.actionName, action.message, action.targetType, action.targetId, action.targetName,
                    action.targetIds, action.targetNames, action.damages, action.element, action.damage,
                    action.recovery, action.selfFatigue, action.occurredAt);
}

} // namespace

class TestBattleModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimalBattleHasDocumentedDefaults();
    void fullBattleIsRead();
    void battleTimes_data();
    void battleTimes();
    void readFailures_data();
    void readFailures();
    void rewards_data();
    void rewards();
    void copyWithChangesOnlyStatusAndTime();
    void logReadAgainMatchesAFreshRead_data();
    void logReadAgainMatchesAFreshRead();
};

void TestBattleModels::minimalBattleHasDocumentedDefaults()
{
    const BattleModel battle = BattleModel::fromJson(parse(kMinimalBattle));
    QCOMPARE(battle.battleId, u"b1"_s);
    QCOMPARE(battle.enemyName, u"スライム"_s);
    QCOMPARE(battle.enemyCp, 0);
    QCOMPARE(battle.maxDurationMs, 300000);
    QCOMPARE(battle.status, u"active"_s);
    // A missing time reads as the epoch, not as the current time.
    QCOMPARE(battle.startedAt, Instant::epoch());
    QCOMPARE(battle.lastActionAt, Instant::epoch());
    QVERIFY(battle.participants.isEmpty() && battle.enemies.isEmpty() && battle.actionLog.isEmpty());
    QCOMPARE(battle.enemyIsBoss, false);
    QCOMPARE(battle.enemyDisplayScale, 1.0);
    for (double value : {battle.enemyDisplayDepth, battle.enemyDisplayOffsetX, battle.enemyDisplayOffsetY,
                         battle.enemyDisplayAura})
        QCOMPARE(value, 0.0);

    // The nested models have defaults of their own. An effect and an action read even from an
    // empty object, while a participant is given its id and name here.
    const BattleParticipantModel participant =
        BattleParticipantModel::fromJson(parse(uR"({"player_id": "p", "display_name": "アリス"})"_s));
    QCOMPARE(participant.status, u"active"_s);
    const BattleEffectModel effect = BattleEffectModel::fromJson(Json::object());
    QCOMPARE(effect.element, u"none"_s);
    const BattleActionModel action = BattleActionModel::fromJson(Json::object());
    QCOMPARE(action.element, u"none"_s);
    QCOMPARE(action.occurredAt, Instant::epoch());
}

void TestBattleModels::fullBattleIsRead()
{
    // Mixes valid values with ones the reader has to pass over: an unknown key, list entries that
    // are not objects, and a next_action_at that is text. None of them may fail the read.
    const BattleModel battle = BattleModel::fromJson(battleWith(uR"({
        "enemy_cp": 40, "enemy_max_cp": 50, "max_duration_ms": 60000, "status": "victory",
        "started_at": "2024-03-05T06:07:08Z", "last_action": "…", "extra": {"ignored": true},
        "enemy_is_boss": true, "enemy_display_scale": 2, "enemy_display_offset_y": -1.5,
        "participants": [null, 3, {"player_id": "p1", "display_name": "アリス", "current_cp": 30,
            "logic_set_id": "ls", "logic_set_version": 4, "next_action_at": 12,
            "effects": ["x", {"id": "damage_over_time", "element": " FIRE ", "remaining_turns": 2.9,
                              "remaining_uses": -2.9, "power": 1.5}]}],
        "enemies": [{"enemy_id": "e1", "name": "スライム", "current_cp": 3, "display_scale": 1.2,
            "attack_element": "water", "next_action_at": "soon", "effects": [{"id": "paralysis"}]}],
        "action_log": [{"actor_name": "アリス", "damages": ["x", 4.7, 6], "element": "Wind",
            "occurred_at": "2024-03-05T06:07:09Z", "remaining_cp": 12}]
    })"_s));

    QCOMPARE(battle.enemyCp, 40);
    QCOMPARE(battle.maxDurationMs, 60000);
    QCOMPARE(battle.status, u"victory"_s);
    QCOMPARE(battle.startedAt.toIso8601Utc(), u"2024-03-05T06:07:08.000Z"_s);
    QCOMPARE(battle.enemyIsBoss, true);
    // The JSON holds the integer 2, so a floating-point field accepts whole numbers. The reverse
    // does not hold: readFailures_data has 2.0 refused for enemy_cp.
    QCOMPARE(battle.enemyDisplayScale, 2.0);
    QCOMPARE(battle.enemyDisplayOffsetY, -1.5);

    // The null and the 3 before Alice are skipped, so she is at index 0.
    QCOMPARE(battle.participants.size(), 1);
    const BattleParticipantModel& alice = battle.participants.at(0);
    QCOMPARE(alice.playerId, u"p1"_s);
    QCOMPARE(alice.currentCp, 30);
    QCOMPARE(alice.effects.size(), 1);
    // Sent as " FIRE ": the element is trimmed and put in lower case.
    QCOMPARE(alice.effects.at(0).element, u"fire"_s);
    // Turns and uses are cut towards zero, so 2.9 gives 2 and -2.9 gives -2, not -3.
    QCOMPARE(alice.effects.at(0).remainingTurns, 2);
    QCOMPARE(alice.effects.at(0).remainingUses, -2);

    QCOMPARE(battle.enemies.size(), 1);
    QCOMPARE(battle.enemies.at(0).name, u"スライム"_s);
    QCOMPARE(battle.enemies.at(0).effects.at(0).id, u"paralysis"_s);

    QCOMPARE(battle.actionLog.size(), 1);
    const BattleActionModel& action = battle.actionLog.at(0);
    // The text entry is dropped and 4.7 becomes 4, so two of the three entries remain.
    QCOMPARE(action.damages, (QList<std::int64_t>{4, 6}));
    QCOMPARE(action.element, u"wind"_s);
    QCOMPARE(action.occurredAt.toIso8601Utc(), u"2024-03-05T06:07:09.000Z"_s);
}

// A time is never a reason to refuse a battle: wrong types and unreadable text both fall back to
// the epoch.
void TestBattleModels::battleTimes_data()
{
    QTest::addColumn<QString>("startedAt");
    QTest::addColumn<QString>("utc");

    const QString epoch = u"1970-01-01T00:00:00.000Z"_s;
    // 09:00 at nine hours ahead of UTC is midnight UTC on the same day.
    QTest::newRow("with zone") << u"\"2024-03-05T09:00:00+09:00\""_s << u"2024-03-05T00:00:00.000Z"_s;
    QTest::newRow("text that is no time") << u"\"yesterday\""_s << epoch;
    QTest::newRow("empty text") << u"\"\""_s << epoch;
    QTest::newRow("number") << u"17"_s << epoch;
    QTest::newRow("boolean") << u"true"_s << epoch;
    QTest::newRow("object") << u"{}"_s << epoch;
    QTest::newRow("null") << u"null"_s << epoch;
}

void TestBattleModels::battleTimes()
{
    QFETCH(QString, startedAt);
    QFETCH(QString, utc);
    Json battle = parse(kMinimalBattle);
    // Assigned directly and not merged as a patch, since merging would delete the key for the null
    // row and so test an absent time instead of a null one.
    battle["started_at"] = parse(startedAt);
    QCOMPARE(BattleModel::fromJson(battle).startedAt.toIso8601Utc(), utc);
}

// Shows where tolerance ends. List entries that are not objects are skipped, but an object with a
// missing id or a wrongly typed field fails the whole battle, and a list field must be a list.
void TestBattleModels::readFailures_data()
{
    QTest::addColumn<QString>("patch");

    // The check goes by how the number is written: 2.0 parses as floating point and is refused
    // although its value is whole.
    QTest::newRow("enemy_cp written with a fraction") << uR"({"enemy_cp": 2.0})"_s;
    QTest::newRow("enemy_cp 12.5") << uR"({"enemy_cp": 12.5})"_s;
    QTest::newRow("missing battle_id") << uR"({"battle_id": null})"_s;
    QTest::newRow("numeric enemy_name") << uR"({"enemy_name": 3})"_s;
    QTest::newRow("status not text") << uR"({"status": 1})"_s;
    QTest::newRow("boss flag as text") << uR"({"enemy_is_boss": "yes"})"_s;
    QTest::newRow("scale as text") << uR"({"enemy_display_scale": "1.0"})"_s;
    QTest::newRow("participants as text") << uR"({"participants": "x"})"_s;
    QTest::newRow("participant without player_id") << uR"({"participants": [{}]})"_s;
    QTest::newRow("participant effects as object")
        << uR"({"participants": [{"player_id": "p", "display_name": "a", "effects": {}}]})"_s;
    QTest::newRow("participant logic_set_version 1.5")
        << uR"({"participants": [{"player_id": "p", "display_name": "a", "logic_set_version": 1.5}]})"_s;
    QTest::newRow("effect power as text")
        << uR"({"participants": [{"player_id": "p", "display_name": "a", "effects": [{"power": "x"}]}]})"_s;
    // A fraction is tolerated for turns, as fullBattleIsRead shows, but text is not, even when it
    // spells a number.
    QTest::newRow("effect turns as text")
        << uR"({"enemies": [{"enemy_id": "e", "name": "n", "effects": [{"remaining_turns": "2"}]}]})"_s;
    QTest::newRow("enemy without enemy_id") << uR"({"enemies": [{"name": "スライム"}]})"_s;
    // This null sits inside an array, so the merge keeps it. The row covers an explicit null, and
    // the one above covers an absent key.
    QTest::newRow("enemy with null enemy_id") << uR"({"enemies": [{"enemy_id": null, "name": "スライム"}]})"_s;
    QTest::newRow("enemy current_cp 1.5") << uR"({"enemies": [{"enemy_id": "e", "name": "n", "current_cp": 1.5}]})"_s;
    QTest::newRow("enemy attack_element number")
        << uR"({"enemies": [{"enemy_id": "e", "name": "n", "attack_element": 1}]})"_s;
    QTest::newRow("enemy display_aura text")
        << uR"({"enemies": [{"enemy_id": "e", "name": "n", "display_aura": "x"}]})"_s;
    QTest::newRow("action damage 1.5") << uR"({"action_log": [{"damage": 1.5}]})"_s;
    QTest::newRow("action remaining_cp text") << uR"({"action_log": [{"remaining_cp": "3"}]})"_s;
    // Leniency applies to the entries of damages, not to the field itself.
    QTest::newRow("action damages as object") << uR"({"action_log": [{"damages": {}}]})"_s;
    QTest::newRow("action target_names as text") << uR"({"action_log": [{"target_names": "A"}]})"_s;
}

void TestBattleModels::readFailures()
{
    QFETCH(QString, patch);
    const Json battle = battleWith(patch);
    // Passes only for this exception type; a read that succeeds or throws something else fails the
    // row.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, BattleModel::fromJson(battle));
}

// Silver comes from "silver" if it is present and not null, then from "gold", then it is 0. A
// silver of 0 is a real value and does not fall through.
void TestBattleModels::rewards_data()
{
    QTest::addColumn<QString>("reward");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<std::int64_t>("silver");

    QTest::newRow("null silver falls back to gold") << uR"({"silver": null, "gold": 30})"_s << true << std::int64_t(30);
    QTest::newRow("absent silver falls back to gold") << uR"({"gold": 30})"_s << true << std::int64_t(30);
    QTest::newRow("silver 0 wins over gold") << uR"({"silver": 0, "gold": 30})"_s << true << std::int64_t(0);
    QTest::newRow("neither") << u"{}"_s << true << std::int64_t(0);
    // Gold is checked even though silver 5 would win, so text in the unused field still fails the
    // read.
    QTest::newRow("ignored gold must still be an integer") << uR"({"silver": 5, "gold": "30"})"_s << false
                                                           << std::int64_t(0);
    QTest::newRow("silver written with a fraction") << uR"({"silver": 5.0})"_s << false << std::int64_t(0);
}

void TestBattleModels::rewards()
{
    QFETCH(QString, reward);
    QFETCH(bool, reads);
    QFETCH(std::int64_t, silver);
    const Json object = parse(reward);
    // Rows that must fail stop here, so the item checks below run for readable rows only.
    if (!reads) {
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, BattleRewardModel::fromJson(object));
        return;
    }
    QCOMPARE(BattleRewardModel::fromJson(object).silver, silver);

    const BattleRewardModel withItems = BattleRewardModel::fromJson(parse(
        uR"({"experience": 12, "items": [1, {"item_id": "herb", "name": "薬草", "quantity": 2}, {}]})"_s));
    QCOMPARE(withItems.experience, 12);
    // The number 1 is skipped, but the empty object counts as an item with an empty id, which
    // leaves two of three entries.
    QCOMPARE(withItems.items.size(), 2);
    QCOMPARE(withItems.items.at(0).name, u"薬草"_s);
    QCOMPARE(withItems.items.at(0).quantity, 2);
    QCOMPARE(withItems.items.at(1).itemId, QString());
}

void TestBattleModels::copyWithChangesOnlyStatusAndTime()
{
    // Each list gets at least one entry, so there is real storage for the sharing checks below.
    const BattleModel battle = BattleModel::fromJson(battleWith(uR"({
        "status": "active", "last_action_at": "2024-03-05T06:07:08Z", "enemy_cp": 9, "enemy_rarity": "rare",
        "participants": [{"player_id": "p1", "display_name": "アリス"}],
        "enemies": [{"enemy_id": "e1", "name": "スライム"}],
        "action_log": [{"actor_name": "アリス"}, {"actor_name": "スライム"}]})"_s));
    // This is in November 2023, earlier than the battle's own last action in March 2024. The copy
    // must take the time it is given and not keep the later of the two.
    const Instant now = Instant::fromMilliseconds(1'700'000'000'000);

    const BattleModel left = battle.copyWith(now, u"left"_s);
    QCOMPARE(left.status, u"left"_s);
    QCOMPARE(left.lastActionAt, now);
    // The source battle must stay as it was; copyWith returns a new value.
    QCOMPARE(battle.status, u"active"_s);
    QCOMPARE(battle.lastActionAt.toIso8601Utc(), u"2024-03-05T06:07:08.000Z"_s);

    // Qt containers share storage until one side is written to. These checks fail if copying ever
    // rebuilds or detaches the lists, even when their contents remain equal.
    QVERIFY(left.participants.isSharedWith(battle.participants));
    QVERIFY(left.enemies.isSharedWith(battle.enemies));
    QVERIFY(left.actionLog.isSharedWith(battle.actionLog));
    QCOMPARE(left.battleId, battle.battleId);
    QCOMPARE(left.enemyName, battle.enemyName);
    QCOMPARE(left.enemyCp, battle.enemyCp);
    QCOMPARE(left.enemyRarity, battle.enemyRarity);
    QCOMPARE(left.startedAt, battle.startedAt);
}

void TestBattleModels::logReadAgainMatchesAFreshRead_data()
{
    // Each step is the battle's action log as the server sends it next, in
    // letters that stand for entries (see below); "-" sends no log at all.
    QTest::addColumn<QStringList>("steps");

    QTest::newRow("the same log again") << QStringList{u"[A,B,C]"_s, u"[A,B,C]"_s, u"[A,B,C]"_s};
    // The log moves on by one entry per step, so every surviving entry changes its index.
    QTest::newRow("old entries drop off the front") << QStringList{u"[A,B,C]"_s, u"[B,C,D]"_s, u"[C,D,E]"_s};
    QTest::newRow("an entry changes in place") << QStringList{u"[A,B,C]"_s, u"[A,E,C]"_s, u"[A,B,C]"_s};
    // Covers an empty log between two filled ones and then an absent one, after which a full log
    // must still read correctly.
    QTest::newRow("the log shrinks, empties and grows")
        << QStringList{u"[A,B,C,D]"_s, u"[D]"_s, u"[]"_s, u"[A,B]"_s, u"-"_s, u"[A,B,C]"_s};
    // 3 and null are put into the log as they stand. They are skipped on reading, so positions in
    // the JSON and positions in the model differ.
    QTest::newRow("reordered, repeated and non-object entries")
        << QStringList{u"[A,B,C]"_s, u"[C,A,B]"_s, u"[A,A,3,null]"_s, u"[null,A,A,A]"_s};
    // 10.0 is no integer to the reader, though the library finds it equal to 10.
    QTest::newRow("an integer written as a fraction") << QStringList{u"[A,B]"_s, u"[F,B]"_s, u"[A,B]"_s};
    // K and L hold the same keys and values in a different order, so they must read as the same
    // action.
    QTest::newRow("keys in another order") << QStringList{u"[A,K]"_s, u"[A,L]"_s, u"[K,A]"_s};
}

void TestBattleModels::logReadAgainMatchesAFreshRead()
{
    QFETCH(QStringList, steps);
    // Several entries are near twins: B and E differ in one damage, C and D in the recovery, A and
    // F in 10 against 10.0. Reusing an old entry after comparing just part of it would show up as
    // a wrong field.
    const QHash<QChar, QString> entries = {
        {u'A', uR"({"actor_name": "アリス", "action_name": "攻撃", "damage": 10, "element": "fire",
                   "occurred_at": "2024-03-05T06:07:08Z", "message": "アリスの攻撃！スライムに10のダメージ"})"_s},
        {u'B', uR"({"actor_name": "スライム", "damages": [3, 4], "target_names": ["アリス", "ボブ"]})"_s},
        {u'C', uR"({"actor_name": "ボブ", "recovery": 5, "target_name": "アリス", "self_fatigue": 2})"_s},
        {u'D', uR"({"actor_name": "ボブ", "recovery": 6, "target_name": "アリス", "self_fatigue": 2})"_s},
        {u'E', uR"({"actor_name": "スライム", "damages": [3, 5], "target_names": ["アリス", "ボブ"]})"_s},
        {u'F', uR"({"actor_name": "アリス", "action_name": "攻撃", "damage": 10.0, "element": "fire",
                   "occurred_at": "2024-03-05T06:07:08Z", "message": "アリスの攻撃！スライムに10のダメージ"})"_s},
        {u'K', uR"({"actor_name": "ボブ", "damage": 1, "element": "water"})"_s},
        {u'L', uR"({"element": "water", "damage": 1, "actor_name": "ボブ"})"_s},
    };

    // One reader for all steps, so what it remembers from earlier logs is put to the test.
    BattleLogReader log;
    for (const QString& step : steps) {
        QString patch;
        if (step == u"-")
            patch = uR"({"action_log": null})"_s;
        else {
            QStringList texts;
            // Cuts off the brackets and splits at the commas. "[]" leaves empty text, and skipping
            // empty parts turns it into an empty array instead of one blank entry.
            for (const QString& part : step.mid(1, step.size() - 2).split(u',', Qt::SkipEmptyParts))
                texts.append(entries.value(part.at(0), part));
            patch = uR"({"action_log": [)"_s + texts.join(u',') + u"]}"_s;
        }
        // A new tree for each step, held by shared pointer: if the reader keeps a copy of the
        // pointer, the tree stays alive after this step ends.
        const auto tree = std::make_shared<const Json>(battleWith(patch));

        // The reference result. It stays empty when the read throws, as in the step with F, whose
        // damage is written 10.0.
        std::optional<BattleModel> fresh;
        try {
            fresh = BattleModel::fromJson(*tree);
        } catch (const JsonTypeError&) {
        }
        std::optional<BattleModel> again;
        try {
            again = readBattle(*tree, tree, log);
        } catch (const JsonTypeError&) {
        }
        // Both reads must succeed or both must fail. This also makes it sound to use again below
        // once fresh is known to hold a battle.
        QCOMPARE(again.has_value(), fresh.has_value());
        if (!fresh)
            continue;
        // Sizes first, since the loop indexes both lists by the length of the fresh one.
        QCOMPARE(again->actionLog.size(), fresh->actionLog.size());
        for (qsizetype i = 0; i < fresh->actionLog.size(); ++i)
            QVERIFY(everyField(again->actionLog.at(i)) == everyField(fresh->actionLog.at(i)));
    }
}

QTEST_GUILESS_MAIN(TestBattleModels)
#include "tst_battle_models.moc"
