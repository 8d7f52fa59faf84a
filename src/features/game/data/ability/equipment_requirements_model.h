#pragma once

#include "core/json/json.h"

#include <cstdint>

namespace ov {

// Minimum stats and levels that equipment, abilities, learning books and
// recipes demand; 0 means no requirement. Holders read it from an empty object
// when their "requirements" is absent, so every holder has one.
struct EquipmentRequirementsModel {
    std::int64_t strength = 0;
    std::int64_t agility = 0;
    std::int64_t intelligence = 0;
    std::int64_t dexterity = 0;
    std::int64_t battleLevel = 0;
    std::int64_t craftLevel = 0;

    static EquipmentRequirementsModel fromJson(const Json& object);
    // The holder's "requirements": absent or null reads as an empty object,
    // any other kind than an object fails.
    static EquipmentRequirementsModel readFrom(const Json& holder);

    friend bool operator==(const EquipmentRequirementsModel&, const EquipmentRequirementsModel&) = default;
};

} // namespace ov
