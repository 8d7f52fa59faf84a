/*
 * Holds the fixed value and label tables of the battle-logic lists and maps stored strings onto
 * them. A condition type is first sorted into a kind of control, and that kind selects the
 * comparison table and its default. The functions ending in OrDefault look a stored value up in
 * its table and return a fallback when no row has it. The target functions add a second filter:
 * the policy is normalised, then checked against what the action and its item permit. The tables
 * are function-local statics handed out by reference, so they are built on first use and stay
 * valid until the program ends.
 */
#include "features/home/presentation/battle_logic/battle_logic_vocabulary.h"

#include "features/game/data/item/inventory_item_model.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov::battle_logic {

namespace {

bool has(const LogicChoices& choices, const QString& value)
{
    return std::any_of(choices.cbegin(), choices.cend(),
                       [&value](const LogicChoice& choice) { return choice.value == value; });
}

// The fallback is returned without being looked up, so with an empty table the result is the
// fallback for every value.
QString valueOrDefault(const LogicChoices& choices, const QString& value, const QString& fallback)
{
    return has(choices, value) ? value : fallback;
}

const LogicChoices& itemCountComparisons()
{
    static const LogicChoices rows{{u"at_least"_s, u"指定数以上"_s}, {u"at_most"_s, u"指定数以下"_s}};
    return rows;
}

const LogicChoices& cpComparisons()
{
    static const LogicChoices rows{{u"at_least"_s, u"指定CP以上"_s}, {u"at_most"_s, u"指定CP以下"_s}};
    return rows;
}

const LogicChoices& percentComparisons()
{
    // The full-width sign in the first label is the game's own wording.
    static const LogicChoices rows{{u"above"_s, u"指定％以上"_s}, {u"below"_s, u"指定%以下"_s}};
    return rows;
}

const LogicChoices& noChoices()
{
    // The accessors return references, so "no rows" needs a list that outlives the call too.
    static const LogicChoices rows;
    return rows;
}

} // namespace

const LogicChoices& conditionTypes()
{
    static const LogicChoices rows{
        {u"always"_s, u"常に"_s},
        {u"self_cp"_s, u"自分のCP"_s},
        {u"enemy_cp"_s, u"敵のCP"_s},
        {u"enemy_max_cp"_s, u"敵の最大CP"_s},
        {u"participant_cp"_s, u"戦闘参加者のCP"_s},
        {u"enemy_defense_element"_s, u"敵の防御属性"_s},
        {u"item_count"_s, u"アイテムの所持数"_s},
        {u"self_effect"_s, u"自分の効果"_s},
        {u"enemy_effect"_s, u"敵の効果"_s},
        {u"participant_effect"_s, u"戦闘参加者の効果"_s},
    };
    return rows;
}

bool isPercentType(const QString& type)
{
    return type == u"self_cp" || type == u"enemy_cp" || type == u"participant_cp";
}

bool isEffectType(const QString& type)
{
    return type == u"self_effect" || type == u"enemy_effect" || type == u"participant_effect";
}

// An unknown type ends up as none, just like "always", so it gets no comparisons, effects or
// presence rows.
ConditionControls conditionControls(const QString& type)
{
    if (isPercentType(type))
        return ConditionControls::percent;
    if (isEffectType(type))
        return ConditionControls::effect;
    if (type == u"enemy_max_cp")
        return ConditionControls::cp;
    if (type == u"item_count")
        return ConditionControls::itemCount;
    if (type == u"enemy_defense_element")
        return ConditionControls::element;
    return ConditionControls::none;
}

const LogicChoices& comparisonsFor(const QString& type)
{
    switch (conditionControls(type)) {
    case ConditionControls::percent:
        return percentComparisons();
    case ConditionControls::cp:
        return cpComparisons();
    case ConditionControls::itemCount:
        return itemCountComparisons();
    case ConditionControls::none:
    // The kinds without a comparison are listed instead of using a default label, which lets a
    // compiler warn when a new kind is added but not handled here.
    case ConditionControls::element:
    case ConditionControls::effect:
        break;
    }
    return noChoices();
}

// Each default has to be a value of the table comparisonsFor picks for the same type. Percent
// types use "above" and "below", while the other two tables use "at_least" and "at_most", so the
// defaults are not interchangeable.
QString defaultComparison(const QString& type)
{
    switch (conditionControls(type)) {
    case ConditionControls::percent:
        return u"below"_s;
    case ConditionControls::cp:
        return u"at_least"_s;
    case ConditionControls::itemCount:
        return u"at_most"_s;
    case ConditionControls::none:
    case ConditionControls::element:
    case ConditionControls::effect:
        break;
    }
    return {};
}

const LogicChoices& effectsFor(const QString& type)
{
    // The three tables differ on purpose-built rows: wall and block appear for self, paralysis for
    // the enemy, and the participant table has all seven effects because it joins both.
    static const LogicChoices self{
        {u"cure"_s, u"キュア"_s},          {u"poison"_s, u"毒"_s}, {u"attack_up"_s, u"攻撃強化"_s},
        {u"defense_up"_s, u"防御強化"_s}, {u"wall"_s, u"ウォール"_s}, {u"block"_s, u"ブロック"_s},
    };
    static const LogicChoices enemy{
        {u"cure"_s, u"キュア"_s},          {u"poison"_s, u"毒"_s}, {u"attack_up"_s, u"攻撃強化"_s},
        {u"defense_up"_s, u"防御強化"_s}, {u"paralysis"_s, u"マヒ"_s},
    };
    static const LogicChoices participant{
        {u"cure"_s, u"キュア"_s},          {u"poison"_s, u"毒"_s},       {u"attack_up"_s, u"攻撃強化"_s},
        {u"defense_up"_s, u"防御強化"_s}, {u"wall"_s, u"ウォール"_s}, {u"block"_s, u"ブロック"_s},
        {u"paralysis"_s, u"マヒ"_s},
    };
    if (type == u"self_effect")
        return self;
    if (type == u"enemy_effect")
        return enemy;
    if (type == u"participant_effect")
        return participant;
    return noChoices();
}

const LogicChoices& elements()
{
    static const LogicChoices rows{
        {u"fire"_s, u"火"_s}, {u"water"_s, u"水"_s}, {u"earth"_s, u"土"_s}, {u"wind"_s, u"風"_s}};
    return rows;
}

// Both tables store the same two values and differ only in their labels, so the type is needed for
// the wording and not for what is written.
const LogicChoices& presenceFor(const QString& type)
{
    static const LogicChoices element{{u"present"_s, u"一致する"_s}, {u"absent"_s, u"一致しない"_s}};
    static const LogicChoices effect{{u"present"_s, u"効果あり"_s}, {u"absent"_s, u"効果なし"_s}};
    if (type == u"enemy_defense_element")
        return element;
    if (isEffectType(type))
        return effect;
    return noChoices();
}

const LogicChoices& actions()
{
    static const LogicChoices rows{
        {u"basic_attack"_s, u"通常攻撃"_s}, {u"skill"_s, u"必殺技"_s},      {u"magic"_s, u"魔法"_s},
        {u"wait"_s, u"待機"_s},             {u"use_item"_s, u"アイテムを使う"_s}, {u"leave"_s, u"離脱する"_s},
    };
    return rows;
}

const LogicChoices& activationTimings()
{
    static const LogicChoices rows{
        {u"always"_s, u"常に"_s},
        {u"probability_80"_s, u"8割の確率"_s},
        {u"probability_50"_s, u"5割の確率"_s},
        {u"probability_20"_s, u"2割の確率"_s},
    };
    return rows;
}

const LogicChoices& targetPolicies()
{
    static const LogicChoices rows{
        {u"current_target"_s, u"自動選択"_s}, {u"self"_s, u"自分"_s},
        {u"lowest_cp_ally"_s, u"CPが低い味方"_s}, {u"enemy"_s, u"敵"_s},
        {u"condition_target"_s, u"条件合致対象"_s},
    };
    return rows;
}

// The first matching row wins. The empty result doubles as "not in the table", which actionFor
// relies on.
QString labelOf(const LogicChoices& choices, const QString& value)
{
    for (const LogicChoice& choice : choices) {
        if (choice.value == value)
            return choice.label;
    }
    return {};
}

BattleLogicRuleModel newRule()
{
    BattleLogicRuleModel rule;
    rule.enabled = true;
    // Empty: the action's own aim counts.
    rule.targetPolicy.clear();
    rule.activationTiming = u"always"_s;
    // The whole condition is reset before its type is set; the other way round the reset would
    // wipe the type.
    rule.condition = BattleLogicConditionModel{};
    rule.condition.type = u"always"_s;
    rule.action.actionId = u"basic_attack"_s;
    rule.action.actionName = u"通常攻撃"_s;
    rule.action.abilityId.clear();
    rule.action.itemId.clear();
    rule.action.targetPolicy = u"current_target"_s;
    rule.action.powerRate = 100;
    rule.action.intervalMs = 0;
    rule.action.cpCost = 0;
    return rule;
}

// The older names are translated before the table lookup. They are not rows of conditionTypes, so
// the lookup alone would show them as "always".
QString conditionTypeOrDefault(const QString& type)
{
    // The two CP conditions of older sets, named by their subject now.
    if (type == u"self_cp_ratio_at_most")
        return u"self_cp"_s;
    if (type == u"ally_cp_ratio_at_most")
        return u"participant_cp"_s;
    return valueOrDefault(conditionTypes(), type, u"always"_s);
}

// The result depends on the type as well: "above" stays for "self_cp" but becomes "at_most" for
// "item_count". The type should already have passed through conditionTypeOrDefault, because an
// older type name counts as a type without comparisons here and gives an empty string.
QString comparisonOrDefault(const QString& comparison, const QString& type)
{
    return valueOrDefault(comparisonsFor(type), comparison, defaultComparison(type));
}

QString actionIdOrDefault(const QString& actionId)
{
    return valueOrDefault(actions(), actionId, u"basic_attack"_s);
}

QString activationOrDefault(const QString& timing)
{
    return valueOrDefault(activationTimings(), timing, u"always"_s);
}

QString targetPolicyOrDefault(const QString& policy)
{
    return valueOrDefault(targetPolicies(), policy, u"current_target"_s);
}

QStringList battleLogicTargetEntriesForAction(const QString& actionId, const QString& itemId,
                                             const RecordList<InventoryItemModel>& items)
{
    QStringList all;
    for (const LogicChoice& policy : targetPolicies())
        all.append(policy.value);
    // Only item use is narrowed; every other action may take any policy of the table.
    if (actionId != u"use_item")
        return all;
    // Both tests must hold for the same record. An item that is missing from the list, or is there
    // but cannot be used in battle, therefore leaves the full list of targets.
    const auto item = std::find_if(items.cbegin(), items.cend(), [&itemId](const InventoryItemModel& candidate) {
        return candidate.itemId == itemId && candidate.isBattleUsableConsumable();
    });
    if (item == items.cend())
        return all;
    const QString aim = item->resolvedBattleAutoTarget();
    // The narrowed lists are written out by hand and repeat the order of targetPolicies. An item
    // for oneself loses "enemy"; one for the enemy loses "self" and "lowest_cp_ally".
    if (aim == u"self")
        return {u"current_target"_s, u"self"_s, u"lowest_cp_ally"_s, u"condition_target"_s};
    if (aim == u"enemy")
        return {u"current_target"_s, u"enemy"_s, u"condition_target"_s};
    return all;
}

namespace {

// Every list built by battleLogicTargetEntriesForAction contains "current_target", so the result
// is always one of the permitted entries.
QString permittedOrCurrent(const QString& policy, const QStringList& permitted)
{
    const QString shown = targetPolicyOrDefault(policy);
    return permitted.contains(shown) ? shown : u"current_target"_s;
}

} // namespace

QString shownRuleTarget(const BattleLogicRuleModel& rule, const RecordList<InventoryItemModel>& items)
{
    // An empty rule policy defers to the action. If the action then says "enemy" but its item
    // resolves to "self", the list shows "current_target".
    const QString policy = rule.targetPolicy.isEmpty() ? rule.action.targetPolicy : rule.targetPolicy;
    return permittedOrCurrent(policy,
                              battleLogicTargetEntriesForAction(rule.action.actionId, rule.action.itemId, items));
}

QString shownFallbackTarget(const BattleLogicActionModel& action, const RecordList<InventoryItemModel>& items)
{
    return permittedOrCurrent(action.targetPolicy,
                              battleLogicTargetEntriesForAction(action.actionId, action.itemId, items));
}

// Starts from a fresh model and copies over only what still makes sense for the new action. The
// target is normalised against the table but not narrowed by the item; shownRuleTarget and
// shownFallbackTarget do that when it is displayed.
BattleLogicActionModel actionFor(const QString& actionId, const BattleLogicActionModel& current)
{
    const bool same = actionId == current.actionId;
    const QString label = labelOf(actions(), actionId);
    BattleLogicActionModel next;
    next.actionId = actionId;
    // An id without a row has no label, so the name already stored is kept rather than blanked.
    next.actionName = label.isEmpty() ? current.actionName : label;
    // The ability survives only when the action is chosen again unchanged. Going from "skill" to
    // "magic" clears it, although both use the field.
    next.abilityId = same && (actionId == u"skill" || actionId == u"magic") ? current.abilityId : QString();
    next.itemId = same && actionId == u"use_item" ? current.itemId : QString();
    next.targetPolicy = targetPolicyOrDefault(current.targetPolicy);
    next.powerRate = current.powerRate;
    next.intervalMs = current.intervalMs;
    // A basic attack is always written with cost 0; the other actions take over the current cost.
    next.cpCost = actionId == u"basic_attack" ? 0 : current.cpCost;
    return next;
}

} // namespace ov::battle_logic
