#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/home/presentation/battle_logic/battle_logic_edits.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace ov {

// What the character offers the editor's lists: its learned abilities and
// its bag, as they were when the editor opened.
struct LogicChoiceSources {
    QList<AbilityModel> abilities;
    RecordList<InventoryItemModel> items;
};

// One control of an editor column as the working copy wants it now.
struct LogicControlValue {
    enum class Kind { dropdown, percent, itemCount, cpValue };

    Kind kind = Kind::dropdown;
    LogicPart part = LogicPart::action;
    QString key;
    QString label;     // a drop-down's
    LogicChoices rows; // a drop-down's
    QString value;     // the drop-down's row shown
    std::int64_t number = 0; // a value input's
    // What a choice reports. A control keeps the action it was made with,
    // so an action must not depend on more than the control's part and the
    // rule it belongs to.
    std::function<void(const LogicChange&)> onChange;
};

// The condition column of a rule, the action and target columns, and the
// fallback column's lists: the controls each shows for the working copy.
namespace battle_logic {
QList<LogicControlValue> conditionControlSpecs(const QString& prefix, const BattleLogicConditionModel& condition,
                                              const LogicChoiceSources& sources,
                                              const std::function<void(const LogicChange&)>& onChange);
QList<LogicControlValue> actionControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources,
                                           const std::function<void(const LogicChange&)>& onChange);
QList<LogicControlValue> targetControlSpecs(const QString& prefix, const BattleLogicRuleModel& rule,
                                           const LogicChoiceSources& sources,
                                           const std::function<void(const LogicChange&)>& onChange);
QList<LogicControlValue> fallbackControlSpecs(const BattleLogicActionModel& action, const LogicChoiceSources& sources,
                                             const std::function<void(const LogicChange&)>& onChange);
} // namespace battle_logic

} // namespace ov
