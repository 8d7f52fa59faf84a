#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/home/presentation/battle_logic/battle_logic_vocabulary.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace ov {

struct InventoryItemModel;

// How one choice of the player rebuilds a rule, its condition or the
// fallback action, and which rows the lists that depend on the character
// offer. Every change writes only what it names and keeps the rest.

// The part of a rule (or of the fallback action) that one control changes.
enum class LogicPart {
    enabled,       // "true" or "false"
    activation,
    conditionType,
    comparison,
    percentValue,  // a number
    amountValue,   // a number: the CP value or the item count
    conditionItem,
    presence,      // "present" or "absent"
    effect,
    element,
    action,
    ability,
    item,
    target,
};

// One change: the part and the value chosen (a number for the value parts).
struct LogicChange {
    LogicPart part;
    QString text;
    std::int64_t number = 0;
};

// A list's rows and the value it shows.
struct LogicChoiceList {
    LogicChoices rows;
    QString shown;
};

namespace battle_logic {

// A condition of `chosenType` in place of `current`, keeping what the
// chosen type uses when it is the type shown before.
BattleLogicConditionModel conditionWithType(const BattleLogicConditionModel& current, const QString& chosenType);
// One part of a condition changed; the type shown is written with it.
BattleLogicConditionModel conditionWith(const BattleLogicConditionModel& current, const LogicChange& change);

// A rule with one part changed; the inventory decides whom an item may aim at.
BattleLogicRuleModel ruleWith(const BattleLogicRuleModel& rule, const LogicChange& change,
                              const RecordList<InventoryItemModel>& items);
// The fallback action with its action, ability, item or target changed.
BattleLogicActionModel fallbackWith(const BattleLogicActionModel& action, const LogicChange& change,
                                    const RecordList<InventoryItemModel>& items);

// The skills ("skill") or magic ("magic") an action may use, newest first,
// after the empty row.
LogicChoiceList abilityChoices(const QString& actionId, const QString& storedAbilityId,
                               const QList<AbilityModel>& abilities);
// The stacks an action may use in battle, one row each, after the empty row.
LogicChoiceList useItemChoices(const QString& storedItemId, const RecordList<InventoryItemModel>& items);
// The items a count condition may count, one row per item.
LogicChoiceList conditionItemChoices(const QString& storedItemId, const RecordList<InventoryItemModel>& items);
// The effects of an effect type and the elements, after the empty row.
LogicChoiceList effectChoices(const QString& type, const QString& storedEffect);
LogicChoiceList elementChoices(const QString& storedElement);

} // namespace battle_logic

} // namespace ov
