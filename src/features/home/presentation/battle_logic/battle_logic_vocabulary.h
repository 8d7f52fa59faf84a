#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/battle_logic/battle_logic_model.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

struct InventoryItemModel;

// What the battle-logic editor offers: the values a condition, an action,
// an activation timing and a target may take, their labels and defaults,
// and how a stored value outside the tables (or an older one) is shown. The
// editor only shows these; the server evaluates the rules.

// One choice of a list: the value written and the label shown.
struct LogicChoice {
    QString value;
    QString label;
    friend bool operator==(const LogicChoice&, const LogicChoice&) = default;
};
using LogicChoices = QList<LogicChoice>;

// The controls a condition has beyond its type.
enum class ConditionControls {
    none,      // "always"
    percent,   // a comparison and a percentage
    cp,        // a comparison and a CP amount
    itemCount, // an item, a comparison and a count
    element,   // presence and an element
    effect,    // presence and an effect
};

// The first row of a list whose stored value may be empty.
inline const QString kChooseLabel = QStringLiteral("選択してください");
// The label of a stored value that no row has.
inline const QString kCurrentSettingPrefix = QStringLiteral("現在の設定：");

namespace battle_logic {

// The ten condition types, in the order the list shows them.
const LogicChoices& conditionTypes();
ConditionControls conditionControls(const QString& type);
bool isPercentType(const QString& type);
bool isEffectType(const QString& type);

// The comparisons for a type's kind ("always", the element and effect
// types have none) and the one shown for a value outside them.
const LogicChoices& comparisonsFor(const QString& type);
QString defaultComparison(const QString& type);

// The effects of an effect type (none for any other type) and the elements,
// each without the first empty row.
const LogicChoices& effectsFor(const QString& type);
const LogicChoices& elements();
// "present" and "absent", labelled for the element or the effect types.
const LogicChoices& presenceFor(const QString& type);

const LogicChoices& actions();
const LogicChoices& activationTimings();
const LogicChoices& targetPolicies();
// The label of `value` in `choices`; empty when no row has it.
QString labelOf(const LogicChoices& choices, const QString& value);

// The rule the editor adds: enabled, aimed by its action, always firing,
// a basic attack on the current target.
BattleLogicRuleModel newRule();

// What the controls show for stored values. They write nothing: a stored
// value changes only when the player changes the control that shows it.
QString conditionTypeOrDefault(const QString& type);
QString comparisonOrDefault(const QString& comparison, const QString& type);
QString actionIdOrDefault(const QString& actionId);
QString activationOrDefault(const QString& timing);
QString targetPolicyOrDefault(const QString& policy);

// The targets an action may aim at, in table order. An item used in battle
// narrows them to those fitting whom it acts on.
QStringList battleLogicTargetEntriesForAction(const QString& actionId, const QString& itemId,
                                             const RecordList<InventoryItemModel>& items);
// The target a rule's list shows: its own policy, else its action's,
// normalised, and "current_target" when the action does not permit it.
QString shownRuleTarget(const BattleLogicRuleModel& rule, const RecordList<InventoryItemModel>& items);
// The same for the fallback action, which has only its own policy.
QString shownFallbackTarget(const BattleLogicActionModel& action, const RecordList<InventoryItemModel>& items);

// The action after the player chose `actionId` in place of `current`.
BattleLogicActionModel actionFor(const QString& actionId, const BattleLogicActionModel& current);

} // namespace battle_logic

} // namespace ov
