/*
 * Reads six minimum values from JSON, either straight from the object that has them or through the
 * "requirements" member of a holder.
 */
#include "features/game/data/ability/equipment_requirements_model.h"

namespace ov {

EquipmentRequirementsModel EquipmentRequirementsModel::fromJson(const Json& object)
{
    return {
        .strength = json::readInteger(object, "strength"),
        .agility = json::readInteger(object, "agility"),
        .intelligence = json::readInteger(object, "intelligence"),
        .dexterity = json::readInteger(object, "dexterity"),
        .battleLevel = json::readInteger(object, "battle_level"),
        .craftLevel = json::readInteger(object, "craft_level"),
    };
}

EquipmentRequirementsModel EquipmentRequirementsModel::readFrom(const Json& holder)
{
    // An empty object takes the same path as a filled one.
    return fromJson(json::readObjectOrEmpty(holder, "requirements"));
}

} // namespace ov
