/*
 * Qt Test cases that pin down how battle logic, its rules, conditions and actions are read from
 * JSON, written back and copied. A literal goes through parsed() into a model's fromJson, and the
 * result is checked field by field or serialized through toJson and compared byte for byte. Key
 * order and left-out keys are therefore part of what is tested, not just the values. Slots with a
 * _data partner run once for each row the partner adds, and the columns are fetched by name. The
 * cases share no state, since each builds its own models.
 */
#include "features/game/data/battle_logic/battle_logic_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The length is taken up to the terminating null, so this overload suits plain literals; the
// QByteArray one serves texts fetched from test columns.
Json parsed(const char* text) { return json::parse(std::string_view(text)); }
Json parsed(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

} // namespace

// QTest finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not a test of its own: it fills the table for the slot of the same name
// without the suffix, so the two must be renamed together.
class TestBattleLogicModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectsReadToDefaults();
    void emptyRuleWrittenExactly();
    void ruleTakesItsActionsAim();
    void conditionsReadAndRoundTrip_data();
    void conditionsReadAndRoundTrip();
    void actionWriterOmissions_data();
    void actionWriterOmissions();
    void ruleWriterOmissions();
    void logicWriterKeepsOrderAndDropsTime();
    void updateTime();
    void wrongKindsFail_data();
    void wrongKindsFail();
    void copies();
};

// An empty object is valid input at every level: no key is required, and each default checked here
// is what a missing key turns into. Changing a default changes the meaning of stored records that
// lack the key.
void TestBattleLogicModel::emptyObjectsReadToDefaults()
{
    const BattleLogicModel logic = BattleLogicModel::fromJson(Json::object());
    QCOMPARE(logic.logicId, u"character"_s);
    QCOMPARE(logic.name, u"基本ロジック"_s);
    QCOMPARE(logic.version, 1);
    QVERIFY(logic.rules.isEmpty());
    // A missing time stays unset instead of becoming some default date.
    QVERIFY(!logic.updatedAt.has_value());
    QCOMPARE(logic.fallbackAction.actionId, u"wait"_s);
    QCOMPARE(logic.fallbackAction.actionName, u"待機"_s);
    QCOMPARE(logic.fallbackAction.targetPolicy, u"current_target"_s);
    QCOMPARE(logic.fallbackAction.powerRate, 100);
    QCOMPARE(logic.fallbackAction.intervalMs, 0);
    QCOMPARE(logic.fallbackAction.cpCost, 0);
    QVERIFY(logic.fallbackAction.abilityId.isEmpty());
    QVERIFY(logic.fallbackAction.itemId.isEmpty());

    // A rule read by itself gets a complete condition and action as well, so callers need not test
    // for missing nested records.
    const BattleLogicRuleModel rule = BattleLogicRuleModel::fromJson(Json::object());
    QVERIFY(rule.enabled);
    QCOMPARE(rule.activationTiming, u"always"_s);
    QCOMPARE(rule.targetPolicy, u"current_target"_s);
    QCOMPARE(rule.condition.type, u"always"_s);
    QVERIFY(rule.condition.target.isEmpty());
    QVERIFY(rule.condition.comparison.isEmpty());
    QCOMPARE(rule.condition.value, 0);
    QVERIFY(!rule.condition.negate);
    QCOMPARE(rule.action.actionId, u"wait"_s);

    // Null nested records read like absent ones.
    const BattleLogicModel nulls =
        BattleLogicModel::fromJson(parsed(R"({"fallback_action": null, "rules": [null, {"action": null}]})"));
    // A null fallback action gives the default wait action, the same as leaving the key out.
    QCOMPARE(nulls.fallbackAction.actionId, u"wait"_s);
    // The two list entries fare differently: the bare null is dropped, while the object with a
    // null action stays as a rule with the default action. Two entries in, one rule out.
    QCOMPARE(nulls.rules.size(), 1);
}

// Fixes which defaults are written and which are left out. The activation timing "always", the
// empty target and comparison, and the zero interval and cost disappear, but the condition's value
// 0 and the power rate 100 are written even though they are defaults.
void TestBattleLogicModel::emptyRuleWrittenExactly()
{
    QCOMPARE(json::serialize(BattleLogicRuleModel::fromJson(Json::object()).toJson()),
             QByteArray(R"({"enabled":true,"target_policy":"current_target","condition":{"type":"always","value":0},)"
                        R"("action":{"action_id":"wait","action_name":"待機","target_policy":"current_target",)"
                        R"("power_rate":100}})"));
}

// A rule without its own target policy takes the one of its action, and "current_target" is left
// for when neither names one. The inheritance goes one way: a rule's policy does not alter the
// action's.
void TestBattleLogicModel::ruleTakesItsActionsAim()
{
    const BattleLogicRuleModel inherited =
        BattleLogicRuleModel::fromJson(parsed(R"({"action": {"action_id": "magic", "target_policy": "self"}})"));
    QCOMPARE(inherited.targetPolicy, u"self"_s);

    // With both present each keeps its own value, "enemy" on the rule and "self" on the action.
    const BattleLogicRuleModel own = BattleLogicRuleModel::fromJson(
        parsed(R"({"target_policy": "enemy", "action": {"target_policy": "self"}})"));
    QCOMPARE(own.targetPolicy, u"enemy"_s);
    QCOMPARE(own.action.targetPolicy, u"self"_s);
}

// Each row gives a document, the three fields expected after reading, the exact text written, and
// whether that text reads back to the same condition. The legacy types fold a target and a
// comparison into one name, and reading splits them apart.
void TestBattleLogicModel::conditionsReadAndRoundTrip_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("stable");

    // "self_cp_ratio_at_most" supplies all three fields: type and target become "self_cp" and the
    // comparison becomes "below". The old name is gone once the condition is written.
    QTest::newRow("legacy own CP")
        << QByteArray(R"({"type": "self_cp_ratio_at_most", "value": 30})") << u"self_cp"_s << u"self_cp"_s
        << u"below"_s << QByteArray(R"({"type":"self_cp","target":"self_cp","comparison":"below","value":30})")
        << true;
    QTest::newRow("legacy ally CP")
        << QByteArray(R"({"type": "ally_cp_ratio_at_most"})") << u"participant_cp"_s << u"participant_cp"_s
        << u"below"_s
        << QByteArray(R"({"type":"participant_cp","target":"participant_cp","comparison":"below","value":0})")
        << true;
    // Only the target is overridden here. The comparison is still missing from the document, so
    // the legacy type goes on supplying "below".
    QTest::newRow("explicit target wins over legacy")
        << QByteArray(R"({"type": "self_cp_ratio_at_most", "target": "enemy_cp"})") << u"enemy_cp"_s
        << u"enemy_cp"_s << u"below"_s
        << QByteArray(R"({"type":"enemy_cp","target":"enemy_cp","comparison":"below","value":0})") << true;
    QTest::newRow("explicit comparison wins over legacy")
        << QByteArray(R"({"type": "self_cp_ratio_at_most", "comparison": "above", "value": 5})") << u"self_cp"_s
        << u"self_cp"_s << u"above"_s
        << QByteArray(R"({"type":"self_cp","target":"self_cp","comparison":"above","value":5})") << true;
    // A non-empty target replaces the type even when the type is not a legacy one: "always" is
    // read as "enemy_max_cp".
    QTest::newRow("target names the type")
        << QByteArray(R"({"type": "always", "target": "enemy_max_cp", "comparison": "at_least", "value": 100})")
        << u"enemy_max_cp"_s << u"enemy_max_cp"_s << u"at_least"_s
        << QByteArray(R"({"type":"enemy_max_cp","target":"enemy_max_cp","comparison":"at_least","value":100})")
        << true;
    // An empty target that is present differs from an absent one. It stops the type from being
    // mapped, yet the comparison is still taken from the legacy name.
    QTest::newRow("empty target keeps the type")
        << QByteArray(R"({"type": "self_cp_ratio_at_most", "target": ""})") << u"self_cp_ratio_at_most"_s
        << QString() << u"below"_s
        << QByteArray(R"({"type":"self_cp_ratio_at_most","comparison":"below","value":0})")
        << false; // the empty target is not written, so reading it back maps the old type
    // A false negate is not written, so this text equals that of a condition that never had the
    // key. The line break inside the raw literal is plain JSON whitespace.
    QTest::newRow("item count, not negated")
        << QByteArray(R"({"type": "item_count", "comparison": "at_least", "value": 3, "item_id": "potion",
                          "negate": false})")
        << u"item_count"_s << QString() << u"at_least"_s
        << QByteArray(R"({"type":"item_count","comparison":"at_least","value":3,"item_id":"potion"})") << true;
    QTest::newRow("item count, negated")
        << QByteArray(R"({"type": "item_count", "comparison": "at_most", "value": 1, "item_id": "potion",
                          "negate": true})")
        << u"item_count"_s << QString() << u"at_most"_s
        << QByteArray(R"({"type":"item_count","comparison":"at_most","value":1,"item_id":"potion","negate":true})")
        << true;
    // Without a comparison in the document none is made up for a non-legacy type, and the empty
    // one is left out when writing. Status and effect come after the value.
    QTest::newRow("effect condition")
        << QByteArray(R"({"type": "enemy_effect", "status": "absent", "effect": "poison"})") << u"enemy_effect"_s
        << QString() << QString()
        << QByteArray(R"({"type":"enemy_effect","value":0,"status":"absent","effect":"poison"})") << true;
    // The capital F must survive, as reading does not change the case of the element.
    QTest::newRow("element kept as sent")
        << QByteArray(R"({"type": "enemy_defense_element", "element": "Fire"})") << u"enemy_defense_element"_s
        << QString() << QString() << QByteArray(R"({"type":"enemy_defense_element","value":0,"element":"Fire"})")
        << true;
}

void TestBattleLogicModel::conditionsReadAndRoundTrip()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, type);
    QFETCH(QString, target);
    QFETCH(QString, comparison);
    QFETCH(QByteArray, written);
    QFETCH(bool, stable);

    // The fields are checked before the text, so a failing row shows whether reading or writing
    // went wrong.
    const BattleLogicConditionModel condition = BattleLogicConditionModel::fromJson(parsed(document));
    QCOMPARE(condition.type, type);
    QCOMPARE(condition.target, target);
    QCOMPARE(condition.comparison, comparison);
    QCOMPARE(json::serialize(condition.toJson()), written);
    // What was written reads back to the same condition.
    if (stable)
        QCOMPARE(json::serialize(BattleLogicConditionModel::fromJson(condition.toJson()).toJson()), written);
}

// Optional parts of an action are left out when they carry nothing, while the action id, name,
// target policy and power rate are written in every row.
void TestBattleLogicModel::actionWriterOmissions_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("zero interval and cost, no ids")
        << QByteArray(R"({"action_id": "basic_attack", "action_name": "通常攻撃", "ability_id": "",
                          "interval_ms": 0, "cp_cost": 0})")
        << QByteArray(R"({"action_id":"basic_attack","action_name":"通常攻撃","target_policy":"current_target",)"
                      R"("power_rate":100})");
    // The input keys stand in exactly the reverse of the output order, which shows that the writer
    // follows its own fixed order and not that of the document.
    QTest::newRow("everything present")
        << QByteArray(R"({"cp_cost": 3, "interval_ms": 800, "power_rate": 150, "target_policy": "lowest_cp_ally",
                          "item_id": "herb", "ability_id": "heal", "action_name": "ヒール", "action_id": "magic"})")
        << QByteArray(R"({"action_id":"magic","action_name":"ヒール","ability_id":"heal","item_id":"herb",)"
                      R"("target_policy":"lowest_cp_ally","power_rate":150,"interval_ms":800,"cp_cost":3})");
    // Interval and cost are written only above zero, so -5 and -1 vanish and would read back as 0.
    // The power rate has no such test: its 0 must be written, or it would read back as 100.
    QTest::newRow("negative interval and cost left out")
        << QByteArray(R"({"interval_ms": -5, "cp_cost": -1, "power_rate": 0})")
        << QByteArray(R"({"action_id":"wait","action_name":"待機","target_policy":"current_target","power_rate":0})");
    // An action writes its target policy even when empty. A rule drops an empty one, as
    // ruleWriterOmissions shows.
    QTest::newRow("empty target policy still written")
        << QByteArray(R"({"target_policy": ""})")
        << QByteArray(R"({"action_id":"wait","action_name":"待機","target_policy":"","power_rate":100})");
}

void TestBattleLogicModel::actionWriterOmissions()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, written);
    // One comparison covers reading and writing together, so a row can fail because of either
    // side.
    QCOMPARE(json::serialize(BattleLogicActionModel::fromJson(parsed(document)).toJson()), written);
}

void TestBattleLogicModel::ruleWriterOmissions()
{
    // Built without fromJson, so the expected condition and action also prove that the defaults
    // belong to the structs themselves and not only to the reader.
    BattleLogicRuleModel rule;
    rule.enabled = false;
    // An empty policy is left out of the rule's text. On reading back, the rule would take the
    // "current_target" of its action, so the empty value does not survive a round trip.
    rule.targetPolicy.clear();
    // Any timing other than the default "always" has to be written, and it comes right after
    // "enabled".
    rule.activationTiming = u"probability_50"_s;
    QCOMPARE(json::serialize(rule.toJson()),
             QByteArray(R"({"enabled":false,"activation_timing":"probability_50","condition":{"type":"always",)"
                        R"("value":0},"action":{"action_id":"wait","action_name":"待機",)"
                        R"("target_policy":"current_target","power_rate":100}})"));
}

void TestBattleLogicModel::logicWriterKeepsOrderAndDropsTime()
{
    // The keys are out of order on purpose, and the list holds a 7 that is no rule. Reading skips
    // the number without failing, so one rule is left. Its action has no name and gets the default
    // one, although its id is "magic".
    const BattleLogicModel logic = BattleLogicModel::fromJson(parsed(R"({
        "updated_at": "2026-01-02T03:04:05Z", "fallback_action": {"action_id": "basic_attack", "action_name": "攻撃"},
        "rules": [{"condition": {"type": "self_cp_ratio_at_most", "value": 30},
                   "action": {"action_id": "magic", "ability_id": "heal", "target_policy": "self"}},
                  7],
        "version": 4, "name": "回復優先", "logic_id": "logic-2"})"));
    // The update time is read but has no place in the written text, so saving and loading a logic
    // through toJson loses it. The rule's "self" was inherited from its action and is now written
    // out as the rule's own.
    QCOMPARE(json::serialize(logic.toJson()),
             QByteArray(R"({"logic_id":"logic-2","name":"回復優先","version":4,"rules":[{"enabled":true,)"
                        R"("target_policy":"self","condition":{"type":"self_cp","target":"self_cp",)"
                        R"("comparison":"below","value":30},"action":{"action_id":"magic","action_name":"待機",)"
                        R"("ability_id":"heal","target_policy":"self","power_rate":100}}],)"
                        R"("fallback_action":{"action_id":"basic_attack","action_name":"攻撃",)"
                        R"("target_policy":"current_target","power_rate":100}})"));
    // An empty rule list is still written as [], and the fallback action is written even when it
    // is wholly default.
    QCOMPARE(json::serialize(BattleLogicModel::fromJson(Json::object()).toJson()),
             QByteArray(R"({"logic_id":"character","name":"基本ロジック","version":1,"rules":[],)"
                        R"("fallback_action":{"action_id":"wait","action_name":"待機",)"
                        R"("target_policy":"current_target","power_rate":100}})"));
}

// Milliseconds are kept and the time is given back in UTC. Text that is no date, or is empty,
// leaves the time unset without an error, whereas a number in its place throws, as wrongKindsFail
// checks.
void TestBattleLogicModel::updateTime()
{
    const BattleLogicModel dated = BattleLogicModel::fromJson(parsed(R"({"updated_at": "2026-01-02T03:04:05.250Z"})"));
    QVERIFY(dated.updatedAt.has_value());
    QCOMPARE(dated.updatedAt->toIso8601Utc(), u"2026-01-02T03:04:05.250Z"_s);
    QVERIFY(!BattleLogicModel::fromJson(parsed(R"({"updated_at": "yesterday"})")).updatedAt.has_value());
    QVERIFY(!BattleLogicModel::fromJson(parsed(R"({"updated_at": ""})")).updatedAt.has_value());
}

// A key that is present with the wrong JSON kind is an error, unlike a missing one. Errors deep
// inside a rule reach the caller of BattleLogicModel::fromJson, so one bad field fails the whole
// logic.
void TestBattleLogicModel::wrongKindsFail_data()
{
    QTest::addColumn<QByteArray>("document");
    // 2.0 is a whole number in value but is written with a fraction. It must fail all the same,
    // because integers are told by their JSON kind and not by their value.
    QTest::newRow("version with fraction") << QByteArray(R"({"version": 2.0})");
    QTest::newRow("name as number") << QByteArray(R"({"name": 1})");
    QTest::newRow("rules as object") << QByteArray(R"({"rules": {}})");
    // A list is refused here, although null in the same place reads as the default action.
    QTest::newRow("fallback as list") << QByteArray(R"({"fallback_action": []})");
    // The entry is an object, so it is not skipped as the 7 or null in a rule list would be; its
    // wrong field throws instead.
    QTest::newRow("rule enabled as text") << QByteArray(R"({"rules": [{"enabled": "true"}]})");
    QTest::newRow("condition value with fraction") << QByteArray(R"({"rules": [{"condition": {"value": 2.5}}]})");
    QTest::newRow("condition as text") << QByteArray(R"({"rules": [{"condition": "always"}]})");
    QTest::newRow("condition target as number") << QByteArray(R"({"rules": [{"condition": {"target": 1}}]})");
    QTest::newRow("action power rate with fraction")
        << QByteArray(R"({"rules": [{"action": {"power_rate": 100.0}}]})");
    QTest::newRow("negate as number") << QByteArray(R"({"rules": [{"condition": {"negate": 1}}]})");
    QTest::newRow("update time as number") << QByteArray(R"({"updated_at": 5})");
}

void TestBattleLogicModel::wrongKindsFail()
{
    QFETCH(QByteArray, document);
    // All the rows are well-formed JSON, so the expected exception has to come from reading the
    // model and not from parsing the text.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, BattleLogicModel::fromJson(parsed(document)));
}

// copyWith replaces the fields named in its argument and carries over the rest. The sources are
// const, so each change shows up in the returned copy only.
void TestBattleLogicModel::copies()
{
    // Designated initializers must follow the order in which the fields are declared, so
    // reordering the struct breaks this line at compile time.
    const BattleLogicActionModel attack{.actionId = u"skill"_s, .actionName = u"斬撃"_s, .abilityId = u"slash"_s,
                                        .itemId = {}, .targetPolicy = u"enemy"_s, .powerRate = 120,
                                        .intervalMs = 500, .cpCost = 4};
    const BattleLogicActionModel aimed = attack.copyWith({.targetPolicy = u"self"_s});
    QCOMPARE(aimed.targetPolicy, u"self"_s);
    QCOMPARE(aimed.abilityId, u"slash"_s);
    QCOMPARE(aimed.actionName, u"斬撃"_s);
    QCOMPARE(aimed.powerRate, 120);
    QCOMPARE(aimed.cpCost, 4);
    // Naming a field with an empty string counts as a change and clears it, which is not the same
    // as leaving the field out, as the copy above did with "slash".
    QCOMPARE(attack.copyWith({.abilityId = QString(), .itemId = u"herb"_s}).abilityId, QString());

    const BattleLogicConditionModel condition =
        BattleLogicConditionModel::fromJson(parsed(R"({"type": "item_count", "value": 3, "item_id": "herb"})"));
    // Type and target are given on each call, as they belong together; the remaining fields are
    // optional and named. Value 3 and item "herb" come from the source.
    const BattleLogicConditionModel changed = condition.copyWith(u"self_cp"_s, u"self_cp"_s, {.negate = true});
    QCOMPARE(changed.type, u"self_cp"_s);
    QCOMPARE(changed.target, u"self_cp"_s);
    QCOMPARE(changed.value, 3);
    QCOMPARE(changed.itemId, u"herb"_s);
    QVERIFY(changed.negate);
    QCOMPARE(condition.copyWith(u"always"_s, QString()).value, 3);

    const BattleLogicRuleModel rule;
    // The new action aims at "enemy", but the rule copy keeps "current_target". Taking over the
    // action's aim is a matter of reading JSON, not of copying.
    const BattleLogicRuleModel disabled = rule.copyWith({.action = attack, .enabled = false});
    QVERIFY(!disabled.enabled);
    QCOMPARE(disabled.action.actionId, u"skill"_s);
    QCOMPARE(disabled.targetPolicy, u"current_target"_s);
    QCOMPARE(disabled.activationTiming, u"always"_s);

    BattleLogicModel logic = BattleLogicModel::fromJson(
        parsed(R"({"logic_id": "l1", "version": 7, "updated_at": "2026-01-02T00:00:00Z"})"));
    // Fallback action, name and rules are replaced together. The id, the version and the time
    // stay: the copy is still version 7, so raising the number is not done here.
    const BattleLogicModel edited = logic.copyWith(attack, u"新しい名前"_s, {rule, disabled});
    QCOMPARE(edited.logicId, u"l1"_s);
    QCOMPARE(edited.version, 7);
    QCOMPARE(edited.updatedAt, logic.updatedAt);
    QCOMPARE(edited.name, u"新しい名前"_s);
    QCOMPARE(edited.rules.size(), 2);
    QCOMPARE(edited.fallbackAction.actionId, u"skill"_s);
}

// Runs the slots without creating an application object, so no case here may depend on an event
// loop. The .moc include after it is needed because the Q_OBJECT class is declared in a source
// file.
QTEST_APPLESS_MAIN(TestBattleLogicModel)
#include "tst_battle_logic_model.moc"
