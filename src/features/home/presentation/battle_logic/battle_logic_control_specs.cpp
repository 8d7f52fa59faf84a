/*
 * Works out which controls an editor column shows for a condition, for a rule's action or target,
 * and for the fallback action. Each public builder resolves the stored ids, then lists its specs
 * in the order the controls are to appear, going through the local helpers that fill in one
 * LogicControlSpec. Nothing is kept between calls: a list describes the model as passed, so a
 * changed model needs a new list. Each spec holds its own copy of the caller's onChange.
 */
#include "features/home/presentation/battle_logic/battle_logic_control_specs.h"

using namespace Qt::StringLiterals;

namespace ov::battle_logic {

namespace {

using Kind = LogicControlSpec::Kind;
using OnChange = std::function<void(const LogicChange&)>;

// Strings and rows come by value so that they can be moved into the spec. onChange comes by
// reference and is copied, because one callback serves several specs of a list.
LogicControlSpec dropdown(LogicPart part, QString key, QString label, LogicChoices rows, QString value,
                          const OnChange& onChange)
{
    LogicControlSpec spec;
    spec.kind = Kind::dropdown;
    spec.part = part;
    spec.key = std::move(key);
    spec.label = std::move(label);
    spec.rows = std::move(rows);
    spec.value = std::move(value);
    spec.onChange = onChange;
    return spec;
}

// Splits a LogicChoiceList into the rows to offer and the row shown. The two moves take different
// members, so the order in which the arguments are evaluated does not matter.
LogicControlSpec listed(LogicPart part, QString key, QString label, LogicChoiceList list, const OnChange& onChange)
{
    return dropdown(part, std::move(key), std::move(label), std::move(list.rows), std::move(list.shown), onChange);
}

// Fills in the number and leaves label, rows and value untouched, as those belong to drop-downs.
LogicControlSpec valueInput(Kind kind, LogicPart part, QString key, std::int64_t number, const OnChange& onChange)
{
    LogicControlSpec spec;
    spec.kind = kind;
    spec.part = part;
    spec.key = std::move(key);
    spec.number = number;
    spec.onChange = onChange;
    return spec;
}

// The ability or item list an action needs, if any, then nothing for the
// other actions.
void appendActionExtras(QList<LogicControlSpec>& specs, const QString& keyPrefix,
                        const BattleLogicActionModel& action, const LogicChoiceSources& sources,
                        const OnChange& onChange)
{
    // The decision uses the same resolved id as the action drop-down, so the extra list fits the
    // action on show even where the stored id differs from it.
    const QString shown = actionIdOrDefault(action.actionId);
    if (shown == u"skill" || shown == u"magic") {
        specs.append(listed(LogicPart::ability, keyPrefix + u"-ability"_s, labelOf(actions(), shown),
                            abilityChoices(shown, action.abilityId, sources.abilities), onChange));
    } else if (shown == u"use_item") {
        specs.append(listed(LogicPart::item, keyPrefix + u"-item"_s, u"使用アイテム"_s,
                            useItemChoices(action.itemId, sources.items), onChange));
    }
}

// Row order is the order of the returned policies. The policy id is the row's value and the
// looked-up label its text; no policies means no rows.
LogicChoices targetRows(const BattleLogicActionModel& action, const LogicChoiceSources& sources)
{
    LogicChoices rows;
    for (const QString& policy : battleLogicTargetEntriesForAction(action.actionId, action.itemId, sources.items))
        rows.append({policy, labelOf(targetPolicies(), policy)});
    return rows;
}

} // namespace

// The condition type comes first, then what that type needs. With prefix "r1", an item count
// condition gives r1-condition, r1-condition-item, r1-comparison and r1-condition-value, in that
// order.
QList<LogicControlSpec> conditionControlSpecs(const QString& prefix, const BattleLogicConditionModel& condition,
                                              const LogicChoiceSources& sources, const OnChange& onChange)
{
    const QString type = conditionTypeOrDefault(condition.type);
    QList<LogicControlSpec> specs{
        dropdown(LogicPart::conditionType, prefix + u"-condition"_s, u"条件"_s, conditionTypes(), type, onChange)};
    const ConditionControls controls = conditionControls(type);
    // Appended ahead of the switch so that the item stands before the comparison and the number.
    if (controls == ConditionControls::itemCount) {
        specs.append(listed(LogicPart::conditionItem, prefix + u"-condition-item"_s, u"対象アイテム"_s,
                            conditionItemChoices(condition.itemId, sources.items), onChange));
    }
    // The model stores a flag but the drop-down needs a row id: negate true becomes "absent",
    // false "present". Only the element and effect cases read it.
    const QString presence = condition.negate ? u"absent"_s : u"present"_s;
    switch (controls) {
    case ConditionControls::none:
        break;
    case ConditionControls::element:
        specs.append(dropdown(LogicPart::presence, prefix + u"-condition-element-presence"_s, u"属性の一致条件"_s,
                              presenceFor(type), presence, onChange));
        specs.append(listed(LogicPart::element, prefix + u"-condition-element"_s, u"防御属性"_s,
                            elementChoices(condition.element), onChange));
        break;
    case ConditionControls::effect:
        specs.append(dropdown(LogicPart::presence, prefix + u"-condition-effect-presence"_s, u"効果状態"_s,
                              presenceFor(type), presence, onChange));
        specs.append(listed(LogicPart::effect, prefix + u"-condition-effect"_s, u"対象効果"_s,
                            effectChoices(type, condition.effect), onChange));
        break;
    case ConditionControls::percent:
    case ConditionControls::cp:
    case ConditionControls::itemCount: {
        specs.append(dropdown(LogicPart::comparison, prefix + u"-comparison"_s, u"比較"_s, comparisonsFor(type),
                              comparisonOrDefault(condition.comparison, type), onChange));
        // The three number inputs share this key and differ in kind. A percentage also reports as
        // percentValue, while the other two report as amountValue.
        const QString key = prefix + u"-condition-value"_s;
        if (controls == ConditionControls::percent)
            specs.append(valueInput(Kind::percent, LogicPart::percentValue, key, condition.value, onChange));
        else if (controls == ConditionControls::cp)
            specs.append(valueInput(Kind::cpValue, LogicPart::amountValue, key, condition.value, onChange));
        else
            specs.append(valueInput(Kind::itemCount, LogicPart::amountValue, key, condition.value, onChange));
        break;
    }
    }
    return specs;
}

QList<LogicControlSpec> actionControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources, const OnChange& onChange)
{
    // Activation and action are always there; skill, magic and use_item add a third control behind
    // them.
    QList<LogicControlSpec> specs{
        dropdown(LogicPart::activation, prefix + u"-activation"_s, u"発動タイミング"_s, activationTimings(),
                 activationOrDefault(rule.activationTiming), onChange),
        dropdown(LogicPart::action, prefix + u"-action"_s, u"行動"_s, actions(), actionIdOrDefault(rule.action.actionId),
                 onChange),
    };
    appendActionExtras(specs, prefix, rule.action, sources, onChange);
    return specs;
}

QList<LogicControlSpec> targetControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources, const OnChange& onChange)
{
    // The rows depend on the rule's action, so this list has to be built again when the action
    // changes, although the target itself was not edited.
    return {dropdown(LogicPart::target, prefix + u"-target"_s, u"対象"_s, targetRows(rule.action, sources),
                     shownRuleTarget(rule, sources.items), onChange)};
}

QList<LogicControlSpec> fallbackControlSpecs(const BattleLogicActionModel& action, const LogicChoiceSources& sources,
                                             const OnChange& onChange)
{
    // The prefix is fixed rather than passed in, so every fallback list carries the same keys.
    const QString prefix = u"battle-logic-fallback"_s;
    QList<LogicControlSpec> specs{dropdown(LogicPart::action, prefix + u"-action"_s, u"一致しない場合の行動"_s,
                                           actions(), actionIdOrDefault(action.actionId), onChange)};
    appendActionExtras(specs, prefix, action, sources, onChange);
    // The target goes last, at index 1 for an action without extras and at index 2 after an
    // ability or item list.
    specs.append(dropdown(LogicPart::target, prefix + u"-target"_s, u"対象"_s, targetRows(action, sources),
                          shownFallbackTarget(action, sources.items), onChange));
    return specs;
}

} // namespace ov::battle_logic
