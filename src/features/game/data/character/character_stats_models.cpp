/*
 * Reads both stat blocks through one shared reader, so their keys stay the same and only the
 * fallback weight differs.
 */
#include "features/game/data/character/character_stats_models.h"

namespace ov {

namespace {

CharacterStatFields readStatFields(const Json& object, std::int64_t defaultWeight)
{
    return {
        .cp = json::readInteger(object, "cp"),
        .attackPower = json::readInteger(object, "attack_power"),
        .forcePower = json::readInteger(object, "force_power"),
        .defensePower = json::readInteger(object, "defense_power"),
        .weight = json::readInteger(object, "weight", defaultWeight),
        .delayMs = json::readInteger(object, "delay_ms"),
    };
}

} // namespace

EquipmentStatsModel EquipmentStatsModel::fromJson(const Json& object)
{
    // The braces fill the base struct, which is the first element of this aggregate. Equipment
    // without a weight counts as 0.
    return {readStatFields(object, 0)};
}

BattleStatsModel BattleStatsModel::fromJson(const Json& object, std::int64_t defaultWeight)
{
    return {readStatFields(object, defaultWeight)};
}

} // namespace ov
