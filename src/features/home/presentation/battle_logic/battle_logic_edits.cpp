/*
 * Computes new rules, conditions and actions from one LogicChange, and the rows that the choice
 * lists offer. The functions hold no state and return new values, leaving their arguments
 * untouched. ruleWith() passes condition parts on to conditionWith(), which leaves a change of
 * type to conditionWithType(); a new item goes through withItemAndAim() for rules and fallback
 * alike, since it can alter the permitted targets. The list builders differ in how they treat a
 * stored value without a row: abilities, effects and elements give it one, while items show the
 * empty choice.
 */
#include "features/home/presentation/battle_logic/battle_logic_edits.h"

#include "core/text/unicode_text.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov::battle_logic {

namespace {

// The match is exact, and the empty choose row counts as well: an empty value is found in a list
// that starts with that row.
bool hasRow(const LogicChoices& rows, const QString& value)
{
    return std::any_of(rows.cbegin(), rows.cend(), [&value](const LogicChoice& row) { return row.value == value; });
}

LogicChoices withChooseRow(const LogicChoices& rows)
{
    LogicChoices all{{QString(), kChooseLabel}};
    all.append(rows);
    return all;
}

// A stored value that no row has gets a row of its own, so that the list
// shows what the set holds.
LogicChoiceList keepingStored(LogicChoices rows, const QString& stored)
{
    // A stored "x" without a row adds a row with value "x" and a prefixed label, and "x" is shown.
    // An empty stored value adds nothing and falls on the choose row.
    if (!stored.isEmpty() && !hasRow(rows, stored))
        rows.append({stored, kCurrentSettingPrefix + stored});
    return {std::move(rows), stored};
}

// A stored value that no row has shows as the empty choice.
LogicChoiceList emptyUnlessListed(LogicChoices rows, const QString& stored)
{
    // This changes what is shown and not what is stored: the rule keeps its old item id until the
    // player picks another row.
    const QString shown = hasRow(rows, stored) ? stored : QString();
    return {std::move(rows), shown};
}

QString stackLabel(const InventoryItemModel& item)
{
    return isolated(item.name) + u"（"_s + QString::number(item.quantity) + u"）"_s;
}

// The action with another item, still aimed at `shownTarget` when the item
// permits it, else at the current target.
BattleLogicActionModel withItemAndAim(const BattleLogicActionModel& action, const QString& itemId,
                                      const QString& shownTarget, const RecordList<InventoryItemModel>& items)
{
    // The new item must be in place before the permitted targets are asked for, because they
    // depend on it. If the aim shown so far is missing from that list, the action gets
    // current_target.
    BattleLogicActionModel next = action.copyWith({.itemId = itemId});
    const QStringList permitted = battleLogicTargetEntriesForAction(next.actionId, next.itemId, items);
    next.targetPolicy = permitted.contains(shownTarget) ? shownTarget : u"current_target"_s;
    return next;
}

} // namespace

BattleLogicConditionModel conditionWithType(const BattleLogicConditionModel& current, const QString& chosenType)
{
    // The comparison uses the type as shown, with the default filled in. Choosing the type that
    // was already displayed by default therefore counts as no change and keeps the settings.
    const bool same = chosenType == conditionTypeOrDefault(current.type);
    const ConditionControls controls = conditionControls(chosenType);
    const bool compares = controls == ConditionControls::percent || controls == ConditionControls::cp
                          || controls == ConditionControls::itemCount;
    const bool hasPresence = controls == ConditionControls::effect || controls == ConditionControls::element;

    // The result starts from a blank condition, so a field that is not carried over below is
    // dropped. This keeps settings of the former type from lingering unseen in the saved rule.
    BattleLogicConditionModel next;
    next.type = chosenType;
    // Percentage types store their own name as the target as well; the other types leave the
    // target empty. conditionWith() follows the same rule.
    next.target = isPercentType(chosenType) ? chosenType : QString();
    if (compares) {
        // A CP amount is compared the other way round from a count or a
        // percentage: a comparison brought from another type would mislead.
        const bool dropped = chosenType == u"enemy_max_cp" && !same;
        next.comparison = comparisonOrDefault(dropped ? QString() : current.comparison, chosenType);
    }
    // A number keeps its meaning within one type only. Going from 30 percent to an item count
    // resets it to 0, while choosing the same percentage type again keeps 30.
    next.value = same && compares ? current.value : 0;
    next.status.clear();
    next.effect = same && controls == ConditionControls::effect ? current.effect : QString();
    // No test for the same type is needed here, as item_count is the one type that carries an item
    // id over.
    next.itemId = chosenType == u"item_count" ? current.itemId : QString();
    next.element = same && controls == ConditionControls::element ? current.element : QString();
    next.negate = same && hasPresence ? current.negate : false;
    return next;
}

// The type is resolved first and written with each part, so a default that was merely displayed
// becomes stored once the player changes something beside it.
BattleLogicConditionModel conditionWith(const BattleLogicConditionModel& current, const LogicChange& change)
{
    const QString type = conditionTypeOrDefault(current.type);
    switch (change.part) {
    case LogicPart::conditionType:
        return conditionWithType(current, change.text);
    case LogicPart::comparison:
        return current.copyWith(type, isPercentType(type) ? type : QString(), {.comparison = change.text});
    case LogicPart::percentValue:
        // The type is written as the target without a check, so this part must come from a
        // percentage condition. amountValue below likewise expects a type that is not a
        // percentage.
        return current.copyWith(type, type, {.value = change.number});
    case LogicPart::amountValue:
        return current.copyWith(type, QString(), {.value = change.number});
    case LogicPart::conditionItem:
        return current.copyWith(type, QString(), {.itemId = change.text});
    case LogicPart::presence:
        // Presence is stored inverted: "absent" sets negate, and any other text clears it.
        return current.copyWith(type, QString(), {.negate = change.text == u"absent"});
    case LogicPart::effect:
        // An effect condition compares no number, so a comparison and value left over from earlier
        // are cleared. The element case clears the status, effect and item as well.
        return current.copyWith(type, QString(), {.comparison = QString(), .value = 0, .effect = change.text});
    case LogicPart::element:
        return current.copyWith(type, QString(),
                                {.comparison = QString(),
                                 .value = 0,
                                 .status = QString(),
                                 .effect = QString(),
                                 .itemId = QString(),
                                 .element = change.text});
    // These parts lie outside the condition and leave it unchanged. Naming them instead of using a
    // default lets a compiler that checks enum switches point out a part added later.
    case LogicPart::enabled:
    case LogicPart::activation:
    case LogicPart::action:
    case LogicPart::ability:
    case LogicPart::item:
    case LogicPart::target:
        break;
    }
    return current;
}

// A rule holds its target twice, in itself and in its action. Changing the item or the target
// writes both so that they agree; changing the action replaces the action alone.
BattleLogicRuleModel ruleWith(const BattleLogicRuleModel& rule, const LogicChange& change,
                              const RecordList<InventoryItemModel>& items)
{
    switch (change.part) {
    case LogicPart::enabled:
        return rule.copyWith({.enabled = change.text == u"true"});
    case LogicPart::activation:
        return rule.copyWith({.activationTiming = change.text});
    case LogicPart::conditionType:
    case LogicPart::comparison:
    case LogicPart::percentValue:
    case LogicPart::amountValue:
    case LogicPart::conditionItem:
    case LogicPart::presence:
    case LogicPart::effect:
    case LogicPart::element:
        return rule.copyWith({.condition = conditionWith(rule.condition, change)});
    case LogicPart::action:
        // The rule's own aim stays; only the action's is carried over.
        return rule.copyWith({.action = actionFor(change.text, rule.action)});
    case LogicPart::ability:
        return rule.copyWith({.action = rule.action.copyWith({.abilityId = change.text})});
    case LogicPart::item: {
        // The shown target is worked out from the rule before the item is replaced, so the aim the
        // player sees is the one tested against the new item.
        const BattleLogicActionModel action =
            withItemAndAim(rule.action, change.text, shownRuleTarget(rule, items), items);
        return rule.copyWith({.action = action, .targetPolicy = action.targetPolicy});
    }
    case LogicPart::target:
        return rule.copyWith(
            {.action = rule.action.copyWith({.targetPolicy = change.text}), .targetPolicy = change.text});
    }
    return rule;
}

// The fallback has no target outside its action, so the action's own target is the one to keep
// when the item changes. Parts that belong to rules alone return the action as it is.
BattleLogicActionModel fallbackWith(const BattleLogicActionModel& action, const LogicChange& change,
                                    const RecordList<InventoryItemModel>& items)
{
    switch (change.part) {
    case LogicPart::action:
        return actionFor(change.text, action);
    case LogicPart::ability:
        return action.copyWith({.abilityId = change.text});
    case LogicPart::item:
        return withItemAndAim(action, change.text, action.targetPolicy, items);
    case LogicPart::target:
        return action.copyWith({.targetPolicy = change.text});
    default:
        break;
    }
    return action;
}

LogicChoiceList abilityChoices(const QString& actionId, const QString& storedAbilityId,
                               const QList<AbilityModel>& abilities)
{
    const bool magic = actionId == u"magic";
    LogicChoices rows{{QString(), kChooseLabel}};
    // Walking backwards puts the last ability first: A, B, C in the list become C, B, A after the
    // empty row, less those filtered out.
    for (auto ability = abilities.crbegin(); ability != abilities.crend(); ++ability) {
        if (ability->skillType == u"passive")
            continue;
        const bool isMagic = ability->kind == u"magic";
        // Magic must be usable in battle to be listed. For other actions everything that is not
        // magic is listed, without looking at battleUsable.
        if (magic ? isMagic && ability->battleUsable : !isMagic)
            rows.append({ability->id, ability->name});
    }
    // A stored magic without a row ends in one of two ways: if a known ability has that id but is
    // unusable in battle, the list shows the empty choice; otherwise the id gets a row of its own.
    // An empty id never enters here, as it matches the choose row.
    if (magic && !hasRow(rows, storedAbilityId)) {
        // A learned magic that cannot be used in battle is no choice at all.
        const bool unusable =
            std::any_of(abilities.cbegin(), abilities.cend(), [&storedAbilityId](const AbilityModel& ability) {
                return ability.id == storedAbilityId && !ability.battleUsable;
            });
        if (unusable)
            return {std::move(rows), QString()};
    }
    return keepingStored(std::move(rows), storedAbilityId);
}

LogicChoiceList useItemChoices(const QString& storedItemId, const RecordList<InventoryItemModel>& items)
{
    LogicChoices rows{{QString(), kChooseLabel}};
    // Rows are made per stack, so stacks of 3 and 2 of one item give two rows with different
    // labels and the same item id.
    for (const InventoryItemModel& item : items) {
        if (item.quantity >= 1 && item.isBattleUsableConsumable())
            rows.append({item.itemId, stackLabel(item)});
    }
    return emptyUnlessListed(std::move(rows), storedItemId);
}

LogicChoiceList conditionItemChoices(const QString& storedItemId, const RecordList<InventoryItemModel>& items)
{
    LogicChoices rows{{QString(), kChooseLabel}};
    QSet<QString> listed;
    for (const InventoryItemModel& item : items) {
        // Empty stacks are skipped before their id is recorded, so they do not block a later one.
        // Stacks of 0, 3 and 2 of one item give a single row, labelled with the 3.
        if (item.itemId.isEmpty() || item.quantity <= 0 || listed.contains(item.itemId))
            continue;
        listed.insert(item.itemId);
        rows.append({item.itemId, stackLabel(item)});
    }
    return emptyUnlessListed(std::move(rows), storedItemId);
}

LogicChoiceList effectChoices(const QString& type, const QString& storedEffect)
{
    // The type decides which effects are offered. A stored effect outside that list still gets a
    // row, so opening the list does not hide it.
    return keepingStored(withChooseRow(effectsFor(type)), storedEffect);
}

LogicChoiceList elementChoices(const QString& storedElement)
{
    return keepingStored(withChooseRow(elements()), storedElement);
}

} // namespace ov::battle_logic
