#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QString>

#include <cstdint>

namespace ov::test {

// Battle-logic records as the server writes them, and the items and
// abilities the editor's lists are made from.

inline Json parseJson(const char* text)
{
    return json::parse(QByteArray(text));
}

inline QString jsonText(const Json& value)
{
    return QString::fromUtf8(json::serialize(value));
}

inline BattleLogicConditionModel conditionFrom(const char* text)
{
    return BattleLogicConditionModel::fromJson(parseJson(text));
}

inline BattleLogicRuleModel ruleFrom(const char* text)
{
    return BattleLogicRuleModel::fromJson(parseJson(text));
}

// A consumable usable in battle that acts on `aim` ("self" or "enemy").
inline InventoryItemModel battleItem(const QString& itemId, const QString& name, std::int64_t quantity,
                                     const QString& aim)
{
    InventoryItemModel item;
    item.instanceId = itemId + QStringLiteral("-") + QString::number(quantity);
    item.itemId = itemId;
    item.kind = QStringLiteral("consumable");
    item.name = name;
    item.quantity = quantity;
    item.battleAutoTarget = aim;
    AbilityModel effect;
    effect.id = itemId + QStringLiteral("-effect");
    effect.battleUsable = true;
    item.ability = effect;
    return item;
}

// A material: counted by conditions, never used in battle.
inline InventoryItemModel material(const QString& itemId, const QString& name, std::int64_t quantity)
{
    InventoryItemModel item;
    item.instanceId = itemId + QStringLiteral("-m");
    item.itemId = itemId;
    item.kind = QStringLiteral("material");
    item.name = name;
    item.quantity = quantity;
    return item;
}

inline AbilityModel ability(const QString& id, const QString& name, const QString& kind, bool battleUsable = true,
                            const QString& skillType = QStringLiteral("active"))
{
    AbilityModel model;
    model.id = id;
    model.name = name;
    model.kind = kind;
    model.skillType = skillType;
    model.battleUsable = battleUsable;
    return model;
}

} // namespace ov::test
