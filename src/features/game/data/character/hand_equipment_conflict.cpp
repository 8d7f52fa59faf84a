/*
 * Checks a candidate piece against what is worn in the opposite hand, leaving early where no clash
 * is possible and then going through the worn pieces.
 */
#include "features/game/data/character/hand_equipment_conflict.h"

#include "features/game/data/character/character_model.h"
#include "features/game/data/equipment/equipment_slots.h"

#include <algorithm>

namespace ov {

namespace {

// Both fields must match: a dual-wield effect on an ability that is not passive does not count.
bool hasDualWieldAbility(const CharacterModel& character)
{
    return std::any_of(character.learnedAbilities.cbegin(), character.learnedAbilities.cend(),
                       [](const AbilityModel& ability) {
                           return ability.skillType == u"passive" && ability.effectType == u"dual_wield";
                       });
}

} // namespace

bool hasHandEquipmentConflict(const CharacterModel& character, const EquipmentModel& candidate,
                              QStringView targetSlot)
{
    if (!isHandEquipmentSlot(targetSlot))
        return false;
    if (candidate.isTwoHanded())
        return false;
    const QString opposite = oppositeHandEquipmentSlot(targetSlot);
    const QString candidateCategory = normalizeEquipmentCategory(candidate.category, candidate.slot);
    for (const EquipmentModel& worn : character.equipment) {
        // Skips the candidate's own worn copy. The empty test matters: without it, two pieces
        // lacking an id would pass for the same one.
        if (!candidate.instanceId.isEmpty() && candidate.instanceId == worn.instanceId)
            continue;
        // The worn slot is mapped to its current name first, so older slot names still match.
        if (mapLegacyEquipmentSlot(worn.slot) != opposite)
            continue;
        const QString wornCategory = normalizeEquipmentCategory(worn.category, worn.slot);
        // A weapon beside a shield meets neither test and is allowed.
        if (candidateCategory == u"weapon" && wornCategory == u"weapon" && !hasDualWieldAbility(character))
            return true;
        if (candidateCategory == u"shield" && wornCategory == u"shield")
            return true;
    }
    return false;
}

} // namespace ov
