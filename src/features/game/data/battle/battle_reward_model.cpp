/*
 * Reads the experience, silver and items that a battle gave.
 */
#include "features/game/data/battle/battle_reward_model.h"

namespace ov {

BattleRewardItemModel BattleRewardItemModel::fromJson(const Json& object)
{
    BattleRewardItemModel item;
    item.itemId = json::readText(object, "item_id");
    item.name = json::readText(object, "name");
    item.quantity = json::readInteger(object, "quantity");
    return item;
}

BattleRewardModel BattleRewardModel::fromJson(const Json& object)
{
    BattleRewardModel reward;
    reward.experience = json::readInteger(object, "experience");
    // Both keys are read whichever one is used. A present zero counts as a value: silver 0 with
    // gold 50 gives 0, gold 50 alone gives 50, and neither gives 0.
    const std::optional<std::int64_t> silver = json::readOptionalInteger(object, "silver");
    const std::optional<std::int64_t> gold = json::readOptionalInteger(object, "gold");
    reward.silver = silver.value_or(gold.value_or(0));
    reward.items = json::readObjectList(object, "items", &BattleRewardItemModel::fromJson);
    return reward;
}

} // namespace ov
