/*
 * Builds an ability from JSON and answers questions about it from its text fields. Only the
 * element is normalised on reading; kind, skill type, school and effect type are stored as the
 * reader returns them, so the predicates compare them exactly, case included. The check for use
 * outside battle builds on the other two predicates.
 */
#include "features/game/data/ability/ability_model.h"

#include "features/game/data/ability/ability_labels.h"

namespace ov {

using namespace Qt::StringLiterals;

AbilityModel AbilityModel::fromJson(const Json& object)
{
    // Designated initialisers must follow the declaration order of the fields. They replace the
    // member defaults, so "active", "none" and true are given again here.
    return {
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .kind = json::readText(object, "kind"),
        .skillType = json::readText(object, "skill_type", u"active"_s),
        .description = json::readText(object, "description"),
        .element = normalizeElement(json::readText(object, "element", u"none"_s)),
        .powerRate = json::readInteger(object, "power_rate"),
        .effectType = json::readText(object, "effect_type"),
        .forcePower = json::readReal(object, "force_power"),
        .effectPower = json::readInteger(object, "effect_power"),
        .cpCost = json::readInteger(object, "cp_cost"),
        .intervalMs = json::readInteger(object, "interval_ms"),
        .magicSchool = json::readText(object, "magic_school"),
        .magicRank = json::readText(object, "magic_rank"),
        .durationTurns = json::readTruncated(object, "duration_turns"),
        .effectCount = json::readTruncated(object, "effect_count"),
        .battleUsable = json::readBool(object, "battle_usable", true),
        .requirements = EquipmentRequirementsModel::readFrom(object),
    };
}

bool AbilityModel::isPassive() const
{
    return skillType == u"passive";
}

bool AbilityModel::isMagic() const
{
    return kind == u"magic";
}

bool AbilityModel::canUseOutsideBattle() const
{
    if (!isMagic() || isPassive() || magicSchool != u"recovery")
        return false;
    // The power test applies to CP recovery alone: with forcePower 0 it is refused, while
    // cure_poison passes at any power.
    return (effectType == u"cp_recovery" && forcePower > 0) || effectType == u"cure_poison";
}

} // namespace ov
