#pragma once

#include "core/json/json.h"

#include <cstdint>

namespace ov {

// The six stat sums that the equipment totals and the battle stats share.
struct CharacterStatFields {
    std::int64_t cp = 0;
    std::int64_t attackPower = 0;
    std::int64_t forcePower = 0;
    std::int64_t defensePower = 0;
    std::int64_t weight = 0;
    std::int64_t delayMs = 0;

    friend bool operator==(const CharacterStatFields&, const CharacterStatFields&) = default;
};

// Sums over the worn equipment.
struct EquipmentStatsModel : CharacterStatFields {
    static EquipmentStatsModel fromJson(const Json& object);

    friend bool operator==(const EquipmentStatsModel&, const EquipmentStatsModel&) = default;
};

// Battle stats with the base-stat and passive bonuses. A server that leaves
// out the weight means the equipment's weight, so the reader is handed it.
struct BattleStatsModel : CharacterStatFields {
    static BattleStatsModel fromJson(const Json& object, std::int64_t defaultWeight);

    friend bool operator==(const BattleStatsModel&, const BattleStatsModel&) = default;
};

} // namespace ov
