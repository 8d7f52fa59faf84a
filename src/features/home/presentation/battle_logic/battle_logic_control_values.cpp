/*
 * Describes editor columns as lists of LogicControlValue, computed from the working copy and the
 * character's abilities and items. The public builders pick the controls from the resolved
 * condition type or action id, and the local helpers fill in the single descriptions. The
 * functions hold no state and touch no widgets; LogicControlColumn::sync takes such a list and
 * brings the widgets in line with it. After an edit, the list is therefore built again from the
 * changed model and handed over whole.
 */
#include "features/home/presentation/battle_logic/battle_logic_control_values.h"

using namespace Qt::StringLiterals;

namespace ov::battle_logic {

namespace {

using Kind = LogicControlValue::Kind;
using OnChange = std::function<void(const LogicChange&)>;

// number keeps its default of 0 here. Every description gets its own copy of onChange, so the list
// stays usable after the caller's function object is gone.
LogicControlValue dropdown(LogicPart part, QString key, QString label, LogicChoices rows, QString value,
                          const OnChange& onChange)
{
    LogicControlValue described;
    described.kind = Kind::dropdown;
    described.part = part;
    described.key = std::move(key);
    described.label = std::move(label);
    described.rows = std::move(rows);
    described.value = std::move(value);
    described.onChange = onChange;
    return described;
}

// For lists whose helper works out the rows and the shown row together. Lists with fixed rows call
// dropdown directly and pass the value themselves.
LogicControlValue listed(LogicPart part, QString key, QString label, LogicChoiceList list, const OnChange& onChange)
{
    return dropdown(part, std::move(key), std::move(label), std::move(list.rows), std::move(list.shown), onChange);
}

// label, rows and value stay empty. The kind must be one of the number kinds, since dropdown would
// describe a list without rows.
LogicControlValue valueInput(Kind kind, LogicPart part, QString key, std::int64_t number, const OnChange& onChange)
{
    LogicControlValue described;
    described.kind = kind;
    described.part = part;
    described.key = std::move(key);
    described.number = number;
    described.onChange = onChange;
    return described;
}

// The ability or item list an action needs, if any, then nothing for the
// other actions.
void appendActionExtras(QList<LogicControlValue>& descriptions, const QString& keyPrefix,
                        const BattleLogicActionModel& action, const LogicChoiceSources& sources,
                        const OnChange& onChange)
{
    const QString shown = actionIdOrDefault(action.actionId);
    // Skill and magic share the part and the key and differ in label and rows. Going from one to
    // the other therefore describes the same control with new contents, not a second control.
    if (shown == u"skill" || shown == u"magic") {
        descriptions.append(listed(LogicPart::ability, keyPrefix + u"-ability"_s, labelOf(actions(), shown),
                            abilityChoices(shown, action.abilityId, sources.abilities), onChange));
    } else if (shown == u"use_item") {
        descriptions.append(listed(LogicPart::item, keyPrefix + u"-item"_s, u"使用アイテム"_s,
                            useItemChoices(action.itemId, sources.items), onChange));
    }
}

LogicChoices targetRows(const BattleLogicActionModel& action, const LogicChoiceSources& sources)
{
    LogicChoices rows;
    // The entries are asked for with the stored action and item ids, so the item chosen for an
    // action can affect which targets are offered.
    for (const QString& policy : battleLogicTargetEntriesForAction(action.actionId, action.itemId, sources.items))
        rows.append({policy, labelOf(targetPolicies(), policy)});
    return rows;
}

} // namespace

QList<LogicControlValue> conditionControlSpecs(const QString& prefix, const BattleLogicConditionModel& condition,
                                              const LogicChoiceSources& sources, const OnChange& onChange)
{
    // Resolved once and used for everything below in place of condition.type, so the type
    // drop-down and the controls after it cannot disagree.
    const QString type = conditionTypeOrDefault(condition.type);
    QList<LogicControlValue> descriptions{
        dropdown(LogicPart::conditionType, prefix + u"-condition"_s, u"条件"_s, conditionTypes(), type, onChange)};
    const ConditionControls controls = conditionControls(type);
    // Item count is handled twice: here for its item list, and in the switch for the comparison
    // and number it shares with percent and cp.
    if (controls == ConditionControls::itemCount) {
        descriptions.append(listed(LogicPart::conditionItem, prefix + u"-condition-item"_s, u"対象アイテム"_s,
                            conditionItemChoices(condition.itemId, sources.items), onChange));
    }
    const QString presence = condition.negate ? u"absent"_s : u"present"_s;
    // There is no default case: a new ConditionControls value would show the type drop-down alone
    // until it gets a case here.
    switch (controls) {
    case ConditionControls::none:
        break;
    case ConditionControls::element:
        // Element and effect both use LogicPart::presence but have different keys and labels. The
        // rows come from presenceFor, while the shown value is one of the two ids set above.
        descriptions.append(dropdown(LogicPart::presence, prefix + u"-condition-element-presence"_s, u"属性の一致条件"_s,
                              presenceFor(type), presence, onChange));
        descriptions.append(listed(LogicPart::element, prefix + u"-condition-element"_s, u"防御属性"_s,
                            elementChoices(condition.element), onChange));
        break;
    case ConditionControls::effect:
        descriptions.append(dropdown(LogicPart::presence, prefix + u"-condition-effect-presence"_s, u"効果状態"_s,
                              presenceFor(type), presence, onChange));
        descriptions.append(listed(LogicPart::effect, prefix + u"-condition-effect"_s, u"対象効果"_s,
                            effectChoices(type, condition.effect), onChange));
        break;
    case ConditionControls::percent:
    case ConditionControls::cp:
    // The braces keep key inside this case. Without them, a case added below would jump past its
    // initialisation, which C++ does not allow.
    case ConditionControls::itemCount: {
        descriptions.append(dropdown(LogicPart::comparison, prefix + u"-comparison"_s, u"比較"_s, comparisonsFor(type),
                              comparisonOrDefault(condition.comparison, type), onChange));
        const QString key = prefix + u"-condition-value"_s;
        // The stored number is passed on as it is, without clamping or scaling. Only the kind and
        // the part tell a percentage from an amount.
        if (controls == ConditionControls::percent)
            descriptions.append(valueInput(Kind::percent, LogicPart::percentValue, key, condition.value, onChange));
        else if (controls == ConditionControls::cp)
            descriptions.append(valueInput(Kind::cpValue, LogicPart::amountValue, key, condition.value, onChange));
        else
            descriptions.append(valueInput(Kind::itemCount, LogicPart::amountValue, key, condition.value, onChange));
        break;
    }
    }
    return descriptions;
}

QList<LogicControlValue> actionControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources, const OnChange& onChange)
{
    // For a rule with action "use_item" the result is activation, action, item; for "magic" it is
    // activation, action, ability. The target is not among them, as targetControlSpecs describes
    // it for a column of its own.
    QList<LogicControlValue> descriptions{
        dropdown(LogicPart::activation, prefix + u"-activation"_s, u"発動タイミング"_s, activationTimings(),
                 activationOrDefault(rule.activationTiming), onChange),
        dropdown(LogicPart::action, prefix + u"-action"_s, u"行動"_s, actions(), actionIdOrDefault(rule.action.actionId),
                 onChange),
    };
    appendActionExtras(descriptions, prefix, rule.action, sources, onChange);
    return descriptions;
}

QList<LogicControlValue> targetControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources, const OnChange& onChange)
{
    // The rows need only the rule's action, but the shown target is worked out from the whole
    // rule.
    return {dropdown(LogicPart::target, prefix + u"-target"_s, u"対象"_s, targetRows(rule.action, sources),
                     shownRuleTarget(rule, sources.items), onChange)};
}

// Takes a bare action instead of a rule, so there is no activation control, and the target joins
// the same list instead of getting its own.
QList<LogicControlValue> fallbackControlSpecs(const BattleLogicActionModel& action, const LogicChoiceSources& sources,
                                             const OnChange& onChange)
{
    const QString prefix = u"battle-logic-fallback"_s;
    QList<LogicControlValue> descriptions{dropdown(LogicPart::action, prefix + u"-action"_s, u"一致しない場合の行動"_s,
                                           actions(), actionIdOrDefault(action.actionId), onChange)};
    // Must run between the two drop-downs, because the list order is the order on screen.
    appendActionExtras(descriptions, prefix, action, sources, onChange);
    descriptions.append(dropdown(LogicPart::target, prefix + u"-target"_s, u"対象"_s, targetRows(action, sources),
                          shownFallbackTarget(action, sources.items), onChange));
    return descriptions;
}

} // namespace ov::battle_logic
