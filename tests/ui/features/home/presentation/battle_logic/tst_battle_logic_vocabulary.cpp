/*
 * Checks the rules behind the editor without building a widget: the choice tables, the fallbacks
 * for unknown or legacy values, and the functions that rebuild a condition, rule or fallback
 * action after one choice. Models are read from short JSON, changed through one function call per
 * choice, and written back to JSON, so a comparison also catches fields that should have been
 * cleared or left out. The last tests cover the number rules, namely what a stepper shows and
 * offers and which typed texts count as a value.
 */
#include "battle_logic_records.h"
#include "features/home/presentation/battle_logic/battle_logic_edits.h"
#include "features/home/presentation/battle_logic/battle_logic_value_rules.h"
#include "features/home/presentation/battle_logic/battle_logic_vocabulary.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
namespace logic = ov::battle_logic;

namespace {

// Joins the rows in table order, so a changed order fails as well as a changed label. The choice
// with an empty value appears as "=label", and an empty table gives an empty string.
QString written(const LogicChoices& choices)
{
    QStringList rows;
    for (const LogicChoice& choice : choices)
        rows.append(choice.value + u"="_s + choice.label);
    return rows.join(u", "_s);
}

QString conditionJson(const BattleLogicConditionModel& condition)
{
    return jsonText(condition.toJson());
}

// "type:value" changes, applied in order.
BattleLogicConditionModel applied(BattleLogicConditionModel condition, const QStringList& changes)
{
    // Keys are the short names used in the test rows. conditionItem here is the item a condition
    // counts, not the item an action uses, which is LogicPart::item in actionChanges.
    static const QHash<QString, LogicPart> parts{
        {u"type"_s, LogicPart::conditionType},     {u"comparison"_s, LogicPart::comparison},
        {u"percent"_s, LogicPart::percentValue},   {u"amount"_s, LogicPart::amountValue},
        {u"item"_s, LogicPart::conditionItem},     {u"presence"_s, LogicPart::presence},
        {u"effect"_s, LogicPart::effect},          {u"element"_s, LogicPart::element},
    };
    for (const QString& change : changes) {
        const QString part = change.section(u':', 0, 0);
        // Takes everything after the first colon, so a value could itself contain one.
        const QString value = change.section(u':', 1);
        // Each result is the input of the next change, so a sequence shows what survives several
        // choices. Every change carries its value both as text and as a number. For "percent:60"
        // the number is 60; for "effect:wall" toLongLong yields 0, and the text is what counts.
        condition = logic::conditionWith(condition, {parts.value(part), value, value.toLongLong()});
    }
    return condition;
}

} // namespace

// The editor's vocabulary and its edit rules: tables, what a stored value
// outside them shows, and how one choice rebuilds a rule.
class TestBattleLogicVocabulary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tables_data();
    void tables();
    void normalisers_data();
    void normalisers();
    void newRuleIsABasicAttack();
    void conditionChanges_data();
    void conditionChanges();
    void itemAimNarrowsTheTargets_data();
    void itemAimNarrowsTheTargets();
    void actionChanges_data();
    void actionChanges();
    void fallbackChanges();
    void abilityLists_data();
    void abilityLists();
    void itemLists();
    void storedValuesOutsideTheTables();
    void steppers_data();
    void steppers();
    void typedCpValues_data();
    void typedCpValues();
};

void TestBattleLogicVocabulary::tables_data()
{
    QTest::addColumn<LogicChoices>("choices");
    QTest::addColumn<QString>("expected");
    QTest::newRow("condition types") << logic::conditionTypes()
                                     << u"always=常に, self_cp=自分のCP, enemy_cp=敵のCP, enemy_max_cp=敵の最大CP, "
                                        u"participant_cp=戦闘参加者のCP, enemy_defense_element=敵の防御属性, "
                                        u"item_count=アイテムの所持数, self_effect=自分の効果, enemy_effect=敵の効果, "
                                        u"participant_effect=戦闘参加者の効果"_s;
    // The comparison words depend on the type: item counts and the maximum CP use at_least and
    // at_most, while the percent types use above and below. A word from one group is not valid in
    // the other, which is why the normalisers need the type as well.
    QTest::newRow("count comparisons") << logic::comparisonsFor(u"item_count"_s)
                                       << u"at_least=指定数以上, at_most=指定数以下"_s;
    QTest::newRow("CP comparisons") << logic::comparisonsFor(u"enemy_max_cp"_s)
                                    << u"at_least=指定CP以上, at_most=指定CP以下"_s;
    // The first percent sign is full-width, the second ASCII.
    QTest::newRow("percent comparisons") << logic::comparisonsFor(u"participant_cp"_s)
                                         << u"above=指定％以上, below=指定%以下"_s;
    // A condition that is always true has nothing to compare, so the list is empty and is written
    // as an empty string.
    QTest::newRow("no comparisons for always") << logic::comparisonsFor(u"always"_s) << QString();
    // The effect lists differ by whose effect is tested: paralysis is missing for oneself, wall
    // and block are missing for the enemy, and the participant list holds all seven.
    QTest::newRow("self effects") << logic::effectsFor(u"self_effect"_s)
                                  << u"cure=キュア, poison=毒, attack_up=攻撃強化, defense_up=防御強化, wall=ウォール, "
                                     u"block=ブロック"_s;
    QTest::newRow("enemy effects") << logic::effectsFor(u"enemy_effect"_s)
                                   << u"cure=キュア, poison=毒, attack_up=攻撃強化, defense_up=防御強化, paralysis=マヒ"_s;
    QTest::newRow("participant effects") << logic::effectsFor(u"participant_effect"_s)
                                         << u"cure=キュア, poison=毒, attack_up=攻撃強化, defense_up=防御強化, "
                                            u"wall=ウォール, block=ブロック, paralysis=マヒ"_s;
    QTest::newRow("elements") << logic::elements() << u"fire=火, water=水, earth=土, wind=風"_s;
    // Elements and effects share the stored words present and absent; only the labels differ with
    // the type.
    QTest::newRow("element presence") << logic::presenceFor(u"enemy_defense_element"_s)
                                      << u"present=一致する, absent=一致しない"_s;
    QTest::newRow("effect presence") << logic::presenceFor(u"enemy_effect"_s) << u"present=効果あり, absent=効果なし"_s;
    QTest::newRow("actions") << logic::actions()
                             << u"basic_attack=通常攻撃, skill=必殺技, magic=魔法, wait=待機, use_item=アイテムを使う, "
                                u"leave=離脱する"_s;
    QTest::newRow("timings") << logic::activationTimings()
                             << u"always=常に, probability_80=8割の確率, probability_50=5割の確率, "
                                u"probability_20=2割の確率"_s;
    QTest::newRow("targets") << logic::targetPolicies()
                             << u"current_target=自動選択, self=自分, lowest_cp_ally=CPが低い味方, enemy=敵, "
                                u"condition_target=条件合致対象"_s;
}

void TestBattleLogicVocabulary::tables()
{
    QFETCH(LogicChoices, choices);
    QFETCH(QString, expected);
    QCOMPARE(written(choices), expected);
}

// The functions under test run while the rows are built, and the test function only compares two
// strings. The column "shown" thus holds a result, not an input.
void TestBattleLogicVocabulary::normalisers_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("legacy own CP") << logic::conditionTypeOrDefault(u"self_cp_ratio_at_most"_s) << u"self_cp"_s;
    QTest::newRow("legacy ally CP") << logic::conditionTypeOrDefault(u"ally_cp_ratio_at_most"_s)
                                    << u"participant_cp"_s;
    QTest::newRow("known type") << logic::conditionTypeOrDefault(u"enemy_effect"_s) << u"enemy_effect"_s;
    QTest::newRow("unknown type") << logic::conditionTypeOrDefault(u"moon_phase"_s) << u"always"_s;
    // The empty first argument stands for a condition without a comparison.
    QTest::newRow("missing percent comparison") << logic::comparisonOrDefault({}, u"self_cp"_s) << u"below"_s;
    // at_least is a known word, but not for a percent type, so it is replaced by below just like a
    // missing one.
    QTest::newRow("count comparison on a percent")
        << logic::comparisonOrDefault(u"at_least"_s, u"enemy_cp"_s) << u"below"_s;
    QTest::newRow("kept percent comparison") << logic::comparisonOrDefault(u"above"_s, u"enemy_cp"_s) << u"above"_s;
    // The maximum CP and the item count accept the same two words but fall back differently:
    // at_least for the maximum CP, at_most in the next row for the item count.
    QTest::newRow("CP default") << logic::comparisonOrDefault(u"below"_s, u"enemy_max_cp"_s) << u"at_least"_s;
    QTest::newRow("count default") << logic::comparisonOrDefault(u"more"_s, u"item_count"_s) << u"at_most"_s;
    QTest::newRow("unknown action") << logic::actionIdOrDefault(u"dance"_s) << u"basic_attack"_s;
    QTest::newRow("known action") << logic::actionIdOrDefault(u"leave"_s) << u"leave"_s;
    QTest::newRow("unknown timing") << logic::activationOrDefault(u"probability_99"_s) << u"always"_s;
    QTest::newRow("unknown target") << logic::targetPolicyOrDefault(u"everyone"_s) << u"current_target"_s;
    // An older set as the server still sends it reads as the current form.
    const BattleLogicConditionModel legacy = conditionFrom(R"({"type":"self_cp_ratio_at_most","value":30})");
    // Chains the lookups from stored value to label. The type self_cp_ratio_at_most becomes
    // self_cp and gives 自分のCP. The JSON has no comparison, so below is used and gives 指定%以下.
    QTest::newRow("legacy condition read") << logic::labelOf(logic::conditionTypes(),
                                                              logic::conditionTypeOrDefault(legacy.type))
                                                + u" "_s
                                                + logic::labelOf(logic::comparisonsFor(u"self_cp"_s),
                                                                 logic::comparisonOrDefault(legacy.comparison,
                                                                                            u"self_cp"_s))
                                           << u"自分のCP 指定%以下"_s;
}

void TestBattleLogicVocabulary::normalisers()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestBattleLogicVocabulary::newRuleIsABasicAttack()
{
    // The JSON has a target_policy inside the action but none beside the condition. The check
    // after it confirms that the rule's own target is empty and that an empty target is left out
    // when written.
    QCOMPARE(jsonText(logic::newRule().toJson()),
             uR"({"enabled":true,"condition":{"type":"always","value":0},)"
             uR"("action":{"action_id":"basic_attack","action_name":"通常攻撃","target_policy":"current_target",)"
             uR"("power_rate":100}})"_s);
    QVERIFY(logic::newRule().targetPolicy.isEmpty());
}

// The first rows choose a type. Choosing the type already shown keeps the settings that belong to
// it, while choosing another one resets the value to 0 and carries over only what still fits. The
// later rows change a single part and show which other fields that change clears or fills in.
void TestBattleLogicVocabulary::conditionChanges_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("expected");

    // Both types are percent types, so above is carried over. The value restarts at 0, and the
    // target always follows the new type.
    QTest::newRow("self CP 30 to enemy CP and back")
        << R"({"type":"self_cp","target":"self_cp","comparison":"above","value":30})"
        << QStringList{u"type:enemy_cp"_s}
        << R"({"type":"enemy_cp","target":"enemy_cp","comparison":"above","value":0})";
    // The 30 is lost at the first change. Going back does not restore it, since nothing but the
    // current condition is remembered.
    QTest::newRow("back to self CP keeps 0")
        << R"({"type":"self_cp","target":"self_cp","comparison":"above","value":30})"
        << QStringList{u"type:enemy_cp"_s, u"type:self_cp"_s}
        << R"({"type":"self_cp","target":"self_cp","comparison":"above","value":0})";
    // The item goes with the old type. at_least is also what comparisonOrDefault gives the maximum
    // CP when no comparison is stored.
    QTest::newRow("count at least to max CP drops the comparison")
        << R"({"type":"item_count","comparison":"at_least","value":3,"item_id":"herb"})"
        << QStringList{u"type:enemy_max_cp"_s} << R"({"type":"enemy_max_cp","comparison":"at_least","value":0})";
    // In this direction the item id left in the stored condition is kept, because a count
    // condition needs one.
    QTest::newRow("max CP at most to count keeps it and the item")
        << R"({"type":"enemy_max_cp","comparison":"at_most","value":500,"item_id":"herb"})"
        << QStringList{u"type:item_count"_s}
        << R"({"type":"item_count","comparison":"at_most","value":0,"item_id":"herb"})";
    // The value 40 survives because the chosen type is the one already set; compare the first row,
    // where a new type puts it back to 0.
    QTest::newRow("percent again keeps all")
        << R"({"type":"enemy_cp","target":"enemy_cp","comparison":"above","value":40})"
        << QStringList{u"type:enemy_cp"_s}
        << R"({"type":"enemy_cp","target":"enemy_cp","comparison":"above","value":40})";
    QTest::newRow("max CP again keeps all")
        << R"({"type":"enemy_max_cp","comparison":"at_most","value":500})" << QStringList{u"type:enemy_max_cp"_s}
        << R"({"type":"enemy_max_cp","comparison":"at_most","value":500})";
    QTest::newRow("count again keeps the item")
        << R"({"type":"item_count","comparison":"at_least","value":3,"item_id":"herb"})"
        << QStringList{u"type:item_count"_s}
        << R"({"type":"item_count","comparison":"at_least","value":3,"item_id":"herb"})";
    // Effect conditions have no number to compare, so the stray 7 becomes 0 and the status is
    // dropped, while effect and negate stay.
    QTest::newRow("effect again keeps effect and presence, value 0")
        << R"({"type":"self_effect","value":7,"status":"x","effect":"poison","negate":true})"
        << QStringList{u"type:self_effect"_s} << R"({"type":"self_effect","value":0,"effect":"poison","negate":true})";
    QTest::newRow("element again keeps element and presence, value 0")
        << R"({"type":"enemy_defense_element","value":5,"element":"fire","negate":true})"
        << QStringList{u"type:enemy_defense_element"_s}
        << R"({"type":"enemy_defense_element","value":0,"element":"fire","negate":true})";
    // Effect and negate are not carried to another effect type. The lists differ, and wall for one
    // is not offered for an enemy.
    QTest::newRow("another effect type starts afresh")
        << R"({"type":"self_effect","effect":"wall","negate":true})" << QStringList{u"type:enemy_effect"_s}
        << R"({"type":"enemy_effect","value":0})";
    // The stored name is compared after it has been normalised. The legacy type counts as self_cp,
    // so the choice is no change of type and the 30 is kept. The missing comparison and target are
    // filled in.
    QTest::newRow("legacy type chosen again is the same")
        << R"({"type":"self_cp_ratio_at_most","value":30})" << QStringList{u"type:self_cp"_s}
        << R"({"type":"self_cp","target":"self_cp","comparison":"below","value":30})";
    // A stored type outside the table is already shown as always, and choosing always writes the
    // bare form without the leftover comparison and value.
    QTest::newRow("unknown type to always")
        << R"({"type":"moon","comparison":"above","value":9})" << QStringList{u"type:always"_s}
        << R"({"type":"always","value":0})";

    // For percent types the target repeats the type. The next row shows the opposite for a count,
    // where a stored target is removed.
    QTest::newRow("percent comparison writes the target")
        << R"({"type":"self_cp","value":30})" << QStringList{u"comparison:above"_s}
        << R"({"type":"self_cp","target":"self_cp","comparison":"above","value":30})";
    QTest::newRow("count comparison clears the target")
        << R"({"type":"item_count","target":"item_count","value":2})" << QStringList{u"comparison:at_least"_s}
        << R"({"type":"item_count","comparison":"at_least","value":2})";
    QTest::newRow("percent value") << R"({"type":"enemy_cp","comparison":"below","value":10})"
                                   << QStringList{u"percent:60"_s}
                                   << R"({"type":"enemy_cp","target":"enemy_cp","comparison":"below","value":60})";
    // The stored target is cleared as with a count. The missing comparison is not filled in here,
    // unlike the last row, where changing a percent writes below.
    QTest::newRow("CP value") << R"({"type":"enemy_max_cp","target":"enemy_max_cp","value":10})"
                              << QStringList{u"amount:9000"_s} << R"({"type":"enemy_max_cp","value":9000})";
    QTest::newRow("counted item") << R"({"type":"item_count","value":2})" << QStringList{u"item:herb"_s}
                                  << R"({"type":"item_count","value":2,"item_id":"herb"})";
    QTest::newRow("absent") << R"({"type":"enemy_effect","effect":"poison"})" << QStringList{u"presence:absent"_s}
                            << R"({"type":"enemy_effect","value":0,"effect":"poison","negate":true})";
    // Present is written by leaving negate out, not by writing false.
    QTest::newRow("present") << R"({"type":"enemy_effect","effect":"poison","negate":true})"
                             << QStringList{u"presence:present"_s}
                             << R"({"type":"enemy_effect","value":0,"effect":"poison"})";
    // Choosing an effect leaves status and negate alone, whereas choosing the effect type again,
    // further up, drops the status.
    QTest::newRow("effect clears value and comparison")
        << R"({"type":"self_effect","comparison":"above","value":4,"status":"s","negate":true})"
        << QStringList{u"effect:wall"_s}
        << R"({"type":"self_effect","value":0,"status":"s","effect":"wall","negate":true})";
    // Choosing an element is stricter than choosing an effect: status, effect and item id are
    // removed along with the comparison and the value.
    QTest::newRow("element clears the rest")
        << R"({"type":"enemy_defense_element","comparison":"x","value":4,"status":"s","effect":"e","item_id":"i"})"
        << QStringList{u"element:water"_s} << R"({"type":"enemy_defense_element","value":0,"element":"water"})";
    // Changing just the number also rewrites the old type name, so one edit turns the whole
    // condition into the current form with target and comparison.
    QTest::newRow("a change writes the legacy type as shown")
        << R"({"type":"ally_cp_ratio_at_most","value":20})" << QStringList{u"percent:50"_s}
        << R"({"type":"participant_cp","target":"participant_cp","comparison":"below","value":50})";
}

void TestBattleLogicVocabulary::conditionChanges()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, changes);
    QFETCH(QString, expected);
    // The temporary byte array lives until the end of this statement, which covers the call that
    // reads from its pointer.
    const BattleLogicConditionModel condition = conditionFrom(stored.toUtf8().constData());
    QCOMPARE(conditionJson(applied(condition, changes)), expected);
}

void TestBattleLogicVocabulary::itemAimNarrowsTheTargets_data()
{
    QTest::addColumn<QString>("aim");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("enemy") << u"enemy"_s << QStringList{u"current_target"_s, u"enemy"_s, u"condition_target"_s};
    // An item for one's own side drops only the enemy from the list. One aimed at enemies drops
    // both self and the weakest ally. The current target and the condition's target are allowed in
    // either case.
    QTest::newRow("self") << u"self"_s
                          << QStringList{u"current_target"_s, u"self"_s, u"lowest_cp_ally"_s, u"condition_target"_s};
    QTest::newRow("no such item") << QString()
                                  << QStringList{u"current_target"_s, u"self"_s, u"lowest_cp_ally"_s, u"enemy"_s,
                                                 u"condition_target"_s};
}

void TestBattleLogicVocabulary::itemAimNarrowsTheTargets()
{
    QFETCH(QString, aim);
    QFETCH(QStringList, targets);
    // An empty aim marks the row without a matching item. The bag then still holds the bomb, but
    // the id asked for is "unknown", so nothing narrows the list and all five targets remain.
    const QList<InventoryItemModel> items{battleItem(u"bomb"_s, u"爆弾"_s, 2, aim.isEmpty() ? u"enemy"_s : aim)};
    const QString itemId = aim.isEmpty() ? u"unknown"_s : u"bomb"_s;
    QCOMPARE(logic::battleLogicTargetEntriesForAction(u"use_item"_s, itemId, items), targets);
    // Other actions aim anywhere.
    QCOMPARE(logic::battleLogicTargetEntriesForAction(u"basic_attack"_s, itemId, items).size(), 5);

    // A rule aimed at "self" with that item.
    BattleLogicRuleModel rule = ruleFrom(R"({"target_policy":"self","action":{"action_id":"use_item"}})");
    // The id is set after reading because it differs per row. The stored target stays "self"; only
    // the one shown falls back to current_target when the item's aim excludes it, as with the
    // enemy row.
    rule.action.itemId = itemId;
    QCOMPARE(logic::shownRuleTarget(rule, items), targets.contains(u"self"_s) ? u"self"_s : u"current_target"_s);
}

void TestBattleLogicVocabulary::actionChanges_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // The rule aims at self and its action at enemy, so the expected JSON shows which of the two a
    // change touches. Cost 5 and power 150 are there to see whether they survive.
    const char* skill = R"({"target_policy":"self","action":{"action_id":"skill","action_name":"必殺技",)"
                        R"("ability_id":"slash","target_policy":"enemy","cp_cost":5,"power_rate":150}})";
    // Only the ability is tied to the old action. Name and id follow the choice, while both aims,
    // the power and the cost stay.
    QTest::newRow("magic after skill clears the ability")
        << skill << u"action"_s << u"magic"_s
        << R"({"enabled":true,"target_policy":"self","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"magic","action_name":"魔法","target_policy":"enemy","power_rate":150,"cp_cost":5}})";
    QTest::newRow("skill again keeps it")
        << skill << u"action"_s << u"skill"_s
        << R"({"enabled":true,"target_policy":"self","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"skill","action_name":"必殺技","ability_id":"slash","target_policy":"enemy",)"
           R"("power_rate":150,"cp_cost":5}})";
    // The cost is reset and therefore missing from the JSON, and the ability is gone too. The wait
    // row below clears the ability but keeps the cost of 5.
    QTest::newRow("basic attack costs nothing")
        << skill << u"action"_s << u"basic_attack"_s
        << R"({"enabled":true,"target_policy":"self","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"basic_attack","action_name":"通常攻撃","target_policy":"enemy","power_rate":150}})";
    QTest::newRow("wait keeps the cost")
        << skill << u"action"_s << u"wait"_s
        << R"({"enabled":true,"target_policy":"self","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"wait","action_name":"待機","target_policy":"enemy","power_rate":150,"cp_cost":5}})";
    // The aim is stored in the action alone, yet the rule comes out with it as well, still as
    // "moon". Only the action's own aim is replaced by a value from the table.
    QTest::newRow("an unknown aim becomes the current target")
        << R"({"action":{"action_id":"skill","target_policy":"moon"}})" << u"action"_s << u"leave"_s
        << R"({"enabled":true,"target_policy":"moon","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"leave","action_name":"離脱する","target_policy":"current_target","power_rate":100}})";
    // The bomb may not be aimed at oneself, so both the rule and the action fall back to
    // current_target. No action name is stored in this and the following rows, and 待機 comes out
    // whichever action id stands beside it: picking an item does not rename the action.
    QTest::newRow("an item aimed at enemies drops the aim at oneself")
        << R"({"target_policy":"self","action":{"action_id":"use_item","target_policy":"self"}})" << u"item"_s
        << u"bomb"_s
        << R"({"enabled":true,"target_policy":"current_target","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"use_item","action_name":"待機","item_id":"bomb","target_policy":"current_target",)"
           R"("power_rate":100}})";
    // condition_target is allowed for an item aimed at enemies, so it stays. It was stored on the
    // rule only and is written to the action too.
    QTest::newRow("an item keeps an aim it allows")
        << R"({"target_policy":"condition_target","action":{"action_id":"use_item"}})" << u"item"_s << u"bomb"_s
        << R"({"enabled":true,"target_policy":"condition_target","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"use_item","action_name":"待機","item_id":"bomb","target_policy":"condition_target",)"
           R"("power_rate":100}})";
    QTest::newRow("a target goes to rule and action")
        << R"({"action":{"action_id":"basic_attack"}})" << u"target"_s << u"lowest_cp_ally"_s
        << R"({"enabled":true,"target_policy":"lowest_cp_ally","condition":{"type":"always","value":0},)"
           R"("action":{"action_id":"basic_attack","action_name":"待機","target_policy":"lowest_cp_ally","power_rate":100}})";
    // The switch travels as the text "false", like every other value in this table.
    QTest::newRow("switched off") << R"({"action":{"action_id":"wait"}})" << u"enabled"_s << u"false"_s
                                  << R"({"enabled":false,"target_policy":"current_target",)"
                                     R"("condition":{"type":"always","value":0},)"
                                     R"("action":{"action_id":"wait","action_name":"待機",)"
                                     R"("target_policy":"current_target","power_rate":100}})";
    // activation_timing appears in the JSON once it has been chosen; the rows above, which store
    // none, are written without it.
    QTest::newRow("timing") << R"({"action":{"action_id":"wait"}})" << u"activation"_s << u"probability_20"_s
                            << R"({"enabled":true,"target_policy":"current_target","activation_timing":"probability_20",)"
                               R"("condition":{"type":"always","value":0},"action":{"action_id":"wait",)"
                               R"("action_name":"待機","target_policy":"current_target","power_rate":100}})";
}

void TestBattleLogicVocabulary::actionChanges()
{
    QFETCH(QString, stored);
    QFETCH(QString, part);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    static const QHash<QString, LogicPart> parts{
        {u"action"_s, LogicPart::action},   {u"item"_s, LogicPart::item},         {u"target"_s, LogicPart::target},
        {u"enabled"_s, LogicPart::enabled}, {u"activation"_s, LogicPart::activation},
    };
    // The bomb is what the item rows look up. Its aim at enemies decides which targets those rows
    // may keep.
    const QList<InventoryItemModel> items{battleItem(u"bomb"_s, u"爆弾"_s, 2, u"enemy"_s)};
    const BattleLogicRuleModel rule = ruleFrom(stored.toUtf8().constData());
    QCOMPARE(jsonText(logic::ruleWith(rule, {parts.value(part), value}, items).toJson()), expected);
}

void TestBattleLogicVocabulary::fallbackChanges()
{
    const QList<InventoryItemModel> items{battleItem(u"bomb"_s, u"爆弾"_s, 2, u"enemy"_s),
                                          battleItem(u"salve"_s, u"軟膏"_s, 1, u"self"_s)};
    // The changes build on each other, so their order is part of the test. Choosing the action
    // first leaves the item empty, and self can then be set because no item restricts the aim yet.
    // The salve accepts self and the bomb does not.
    BattleLogicActionModel fallback = BattleLogicActionModel::fromJson(parseJson(R"({"action_id":"wait"})"));
    fallback = logic::fallbackWith(fallback, {LogicPart::action, u"use_item"_s}, items);
    fallback = logic::fallbackWith(fallback, {LogicPart::target, u"self"_s}, items);
    fallback = logic::fallbackWith(fallback, {LogicPart::item, u"salve"_s}, items);
    QCOMPARE(fallback.targetPolicy, u"self"_s); // allowed by the salve
    QCOMPARE(logic::shownFallbackTarget(fallback, items), u"self"_s);
    fallback = logic::fallbackWith(fallback, {LogicPart::item, u"bomb"_s}, items);
    QCOMPARE(fallback.targetPolicy, u"current_target"_s); // not by the bomb
    QCOMPARE(fallback.itemId, u"bomb"_s);
    // The name was written when the action was chosen, and the two item changes after it left it
    // alone.
    QCOMPARE(fallback.actionName, u"アイテムを使う"_s);
}

void TestBattleLogicVocabulary::abilityLists_data()
{
    QTest::addColumn<QString>("actionId");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("shown");

    // The rows run against the learned order: slash was learned before thrust and comes after it.
    // The skill named guard is passive and is not offered. The empty choice always comes first.
    QTest::newRow("skills newest first") << u"skill"_s << u"slash"_s
                                         << u"=選択してください, thrust=突き, slash=斬撃"_s << u"slash"_s;
    QTest::newRow("magic usable in battle only") << u"magic"_s << QString() << u"=選択してください, fire=ファイア"_s
                                                 << QString();
    // An id that was never learned gets a row of its own at the end, labelled as the current
    // setting, so that the stored choice stays visible and selected.
    QTest::newRow("an unknown skill keeps a row") << u"skill"_s << u"lost"_s
                                                  << u"=選択してください, thrust=突き, slash=斬撃, lost=現在の設定：lost"_s
                                                  << u"lost"_s;
    // heal is among the learned abilities but is marked unusable, so it is filtered out without a
    // row of its own and the empty choice is shown. Only an id that is not learned at all gets the
    // extra row, as in the next case.
    QTest::newRow("a learned magic unusable in battle shows empty")
        << u"magic"_s << u"heal"_s << u"=選択してください, fire=ファイア"_s << QString();
    QTest::newRow("an unknown magic keeps a row") << u"magic"_s << u"lost"_s
                                                  << u"=選択してください, fire=ファイア, lost=現在の設定：lost"_s
                                                  << u"lost"_s;
}

void TestBattleLogicVocabulary::abilityLists()
{
    QFETCH(QString, actionId);
    QFETCH(QString, stored);
    QFETCH(QString, rows);
    QFETCH(QString, shown);
    // Listed in the order learned. The entries differ in kind, in the usable flag and in being
    // passive, so each filter has something to remove.
    const QList<AbilityModel> learned{
        ability(u"slash"_s, u"斬撃"_s, u"skill"_s),
        ability(u"guard"_s, u"守り"_s, u"skill"_s, true, u"passive"_s),
        ability(u"fire"_s, u"ファイア"_s, u"magic"_s),
        ability(u"heal"_s, u"ヒール"_s, u"magic"_s, false),
        ability(u"thrust"_s, u"突き"_s, u"skill"_s),
    };
    const LogicChoiceList list = logic::abilityChoices(actionId, stored, learned);
    QCOMPARE(written(list.rows), rows);
    QCOMPARE(list.shown, shown);
}

void TestBattleLogicVocabulary::itemLists()
{
    // The bag holds potion twice, as stacks of 3 and 7, a material that cannot be used in battle,
    // and a battle item with a count of 0.
    const QList<InventoryItemModel> items{
        battleItem(u"potion"_s, u"ポーション"_s, 3, u"self"_s), material(u"ore"_s, u"鉱石"_s, 5),
        battleItem(u"potion"_s, u"ポーション"_s, 7, u"self"_s), battleItem(u"empty"_s, u"空き瓶"_s, 0, u"self"_s),
    };
    const LogicChoiceList used = logic::useItemChoices(u"potion"_s, items);
    // The list for using an item gives each stack its own row. The material and the item with none
    // left are missing.
    QCOMPARE(written(used.rows), u"=選択してください, potion=ポーション（3）, potion=ポーション（7）"_s);
    QCOMPARE(used.shown, u"potion"_s);
    const LogicChoiceList counted = logic::conditionItemChoices(u"ore"_s, items);
    // The list for counting an item has one row per id, with the amount of the first stack (3, not
    // 7 or 10). Materials are included here, because a condition may count them.
    QCOMPARE(written(counted.rows), u"=選択してください, potion=ポーション（3）, ore=鉱石（5）"_s);
    QCOMPARE(counted.shown, u"ore"_s);
    // An item the bag no longer holds shows as the empty choice.
    QCOMPARE(logic::useItemChoices(u"ore"_s, items).shown, QString());
    // The ore in the check above is still in the bag, but it is not a usable item; the elixir is
    // not held at all. Both end in the empty choice, unlike an unlearned ability, which stays
    // shown.
    QCOMPARE(logic::conditionItemChoices(u"elixir"_s, items).shown, QString());
}

void TestBattleLogicVocabulary::storedValuesOutsideTheTables()
{
    const LogicChoiceList effect = logic::effectChoices(u"enemy_effect"_s, u"sleep"_s);
    // A stored effect outside the list is added as the last row and stays selected.
    QCOMPARE(effect.rows.constLast().label, u"現在の設定：sleep"_s);
    QCOMPARE(effect.shown, u"sleep"_s);
    // Five enemy effects and the empty choice make six. A known stored effect, as in the next
    // line, adds no row.
    QCOMPARE(logic::effectChoices(u"enemy_effect"_s, {}).rows.size(), 6);
    QCOMPARE(logic::effectChoices(u"enemy_effect"_s, u"poison"_s).rows.size(), 6);
    const LogicChoiceList element = logic::elementChoices(u"light"_s);
    QCOMPARE(written(element.rows), u"=選択してください, fire=火, water=水, earth=土, wind=風, light=現在の設定：light"_s);
}

void TestBattleLogicVocabulary::steppers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<qint64>("shown");
    QTest::addColumn<std::optional<qint64>>("minus");
    QTest::addColumn<std::optional<qint64>>("plus");
    // An empty optional means that the step is not available in that direction.
    const std::optional<qint64> none;
    QTest::newRow("0 %") << 0ll << true << 0ll << none << std::optional<qint64>(10);
    QTest::newRow("100 %") << 100ll << true << 100ll << std::optional<qint64>(90) << none;
    QTest::newRow("150 shows 100 %") << 150ll << true << 100ll << std::optional<qint64>(90) << none;
    QTest::newRow("95 % reports 100") << 95ll << true << 95ll << std::optional<qint64>(85) << std::optional<qint64>(100);
    // 5 - 10 is below the range, so minus offers 0 rather than being unavailable. Plus offers 15,
    // with no rounding to tens.
    QTest::newRow("5 % reports 0") << 5ll << true << 5ll << std::optional<qint64>(0) << std::optional<qint64>(15);
    // The value has to be brought into the range before the step is computed. Subtracting from the
    // raw minimum would overflow, while from the clamped 0 minus is unavailable and plus gives 10.
    QTest::newRow("int64 extreme") << std::numeric_limits<qint64>::min() << true << 0ll << none
                                   << std::optional<qint64>(10);
    QTest::newRow("9999 items") << 9999ll << false << 9999ll << std::optional<qint64>(9998) << none;
    QTest::newRow("-3 items shows 0") << -3ll << false << 0ll << none << std::optional<qint64>(1);
    // The same holds at the other end: the count is cut to 9999 first, and minus then offers 9998.
    QTest::newRow("huge count") << std::numeric_limits<qint64>::max() << false << 9999ll << std::optional<qint64>(9998)
                                << none;
}

void TestBattleLogicVocabulary::steppers()
{
    QFETCH(qint64, value);
    QFETCH(bool, percent);
    QFETCH(qint64, shown);
    QFETCH(std::optional<qint64>, minus);
    QFETCH(std::optional<qint64>, plus);
    // Both kinds run through the same function; the limits and the step size come from the rule
    // passed in.
    const StepperView view = stepperView(value, percent ? kPercentStepperRule : kItemCountStepperRule);
    QCOMPARE(view.shown, shown);
    QCOMPARE(view.minus, minus);
    QCOMPARE(view.plus, plus);
}

void TestBattleLogicVocabulary::typedCpValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("value");
    QTest::newRow("leading zero") << u"0120"_s << std::optional<qint64>(120);
    // An empty text gives no value at all, which must stay distinct from a typed 0.
    QTest::newRow("empty") << QString() << std::optional<qint64>();
    QTest::newRow("largest") << u"9223372036854775807"_s << std::optional<qint64>(std::numeric_limits<qint64>::max());
    // Too large for a qint64, so there is no value; it is neither wrapped round nor cut to the
    // maximum.
    QTest::newRow("20 digits") << u"12345678901234567890"_s << std::optional<qint64>();
    QTest::newRow("sign") << u"-5"_s << std::optional<qint64>();
    // These characters are digits to Unicode, but only ASCII digits count as a typed value.
    QTest::newRow("full-width digits") << u"１２"_s << std::optional<qint64>();
}

void TestBattleLogicVocabulary::typedCpValues()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, value);
    QCOMPARE(conditionValueOf(text), value);
}

// This main creates no application object, which suffices because the tests call plain functions
// and build no widgets. A test that needs a widget or an event loop would have to use another
// main.
QTEST_APPLESS_MAIN(TestBattleLogicVocabulary)
#include "tst_battle_logic_vocabulary.moc"
