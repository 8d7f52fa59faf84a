/*
 * Reads a piece of equipment from JSON and derives from it the slots it takes and its stats as
 * worn. Reading normalises slot, category, element and artisan slot once, so the later rules can
 * compare plain names. The stored stats stay as sent; each effective value is computed on demand
 * through scaleDurability(), so it follows the current durabilityPercent. The work stats first
 * choose between their current and their older value, then scale the chosen one.
 */
#include "features/game/data/equipment/equipment_model.h"

#include "features/game/data/ability/ability_labels.h"
#include "features/game/data/equipment/equipment_slots.h"

#include <algorithm>
#include <cmath>

namespace ov {

using namespace Qt::StringLiterals;

CraftedEffectModel CraftedEffectModel::fromJson(const Json& object)
{
    // Read for their kinds only; the values are not kept.
    json::readText(object, "id");
    json::readText(object, "kind");
    return {
        .name = json::readText(object, "name"),
        .power = json::readInteger(object, "power"),
        .durationTurns = json::readTruncated(object, "duration_turns"),
    };
}

EquipmentModel EquipmentModel::fromJson(const Json& object)
{
    // Kept as sent because both the slot and the category derive from it. With slot "armor" and no
    // category, the piece gets slot "body" and category "armor".
    const QString sentSlot = json::readText(object, "slot");
    const QString collectionSkillId = json::readText(object, "collection_skill_id");
    EquipmentModel piece;
    piece.instanceId = json::readText(object, "instance_id");
    piece.id = json::requireText(object, "id");
    piece.name = json::requireText(object, "name");
    piece.slot = mapLegacyEquipmentSlot(sentSlot);
    piece.category = normalizeEquipmentCategory(json::readText(object, "category"), sentSlot);
    piece.element = normalizeElement(json::readText(object, "element", u"none"_s));
    piece.twoHanded = json::readBool(object, "two_handed");
    piece.ammunitionType = json::readText(object, "ammunition_type");
    // Needs the skill id as well: a generic collection tool with skill "mining" is stored as
    // "artisan_mining_tool".
    piece.artisanSlot = normalizeArtisanEquipmentSlot(json::readText(object, "artisan_slot"), collectionSkillId);
    piece.collectionSkillId = collectionSkillId;
    piece.collectionPower = json::readInteger(object, "collection_power");
    piece.requirements = EquipmentRequirementsModel::readFrom(object);
    piece.cp = json::readInteger(object, "cp");
    piece.attackPower = json::readInteger(object, "attack_power");
    piece.forcePower = json::readInteger(object, "force_power");
    piece.defensePower = json::readInteger(object, "defense_power");
    piece.weight = json::readInteger(object, "weight");
    piece.delayMs = json::readInteger(object, "delay_ms");
    // A piece sent without a durability counts as undamaged, so its stats are not reduced.
    piece.durabilityPercent = json::readReal(object, "durability_percent", 100.0);
    piece.wearPerActionPercent = json::readReal(object, "wear_per_action_percent", 0.5);
    piece.repairCount = json::readInteger(object, "repair_count");
    piece.maxRepairCount = json::readInteger(object, "max_repair_count");
    // This field can be filled from either name, while workTechnique below reads the current name
    // only. effectiveWorkTechnique() relies on that to fall back.
    piece.artisanTechnique = json::readInteger(object, json::keyOrLegacy(object, "work_technique", "artisan_technique"));
    piece.artisanStability = json::readInteger(object, json::keyOrLegacy(object, "work_stability", "artisan_stability"));
    piece.alchemyTechnique = json::readInteger(object, "alchemy_technique");
    piece.workTechnique = json::readInteger(object, "work_technique");
    piece.workStability = json::readInteger(object, "work_stability");
    piece.alchemyStability = json::readInteger(object, "alchemy_stability");
    piece.cookingTechnique = json::readInteger(object, "cooking_technique");
    piece.cookingStability = json::readInteger(object, "cooking_stability");
    piece.quality = json::readInteger(object, "quality");
    piece.additionalEffects = json::readObjectList(object, "additional_effects", CraftedEffectModel::fromJson);
    piece.repairMaterials = json::readObjectList(object, "repair_materials", CraftMaterialModel::fromJson);
    return piece;
}

bool EquipmentModel::isTwoHanded() const
{
    // The category test matters for hand pieces that are not weapons: a flagged "shield" in
    // "left_hand" stays one-handed.
    return twoHanded && artisanSlot.isEmpty() && category == u"weapon" && isHandEquipmentDefinitionSlot(slot);
}

bool EquipmentModel::usesAmmunition() const
{
    return !ammunitionType.isEmpty();
}

QStringList EquipmentModel::occupiedSlots() const
{
    // Mapping again changes nothing for a piece from fromJson(), but covers a record whose slot
    // was set directly to a legacy name.
    const QString mapped = mapLegacyEquipmentSlot(slot);
    if (!isTwoHanded())
        return {mapped};
    // The definition slot "hand" names neither hand, so the right one is listed first.
    if (mapped == u"hand")
        return {u"right_hand"_s, u"left_hand"_s};
    // isTwoHanded() has ensured a hand slot and "hand" is handled above, so the opposite is never
    // empty here.
    return {mapped, oppositeHandEquipmentSlot(mapped)};
}

std::int64_t EquipmentModel::scaleDurability(std::int64_t value) const
{
    // Zero and negative stats give 0, so the minimum of 1 below applies to positive stats only.
    if (value < 1)
        return 0;
    // The added 20 points make 80 % and above count as full: 90 gives 110, clamped to 100. At 30 %
    // the factor is 50, so a stat of 50 becomes 25.
    const double factor = std::clamp(durabilityPercent + 20.0, 0.0, 100.0);
    // Quotient first, then the product: 100 at 37 % is 100 × 0.57, just below
    // 57, and must show 56 as the server does.
    const double scaled = std::floor(static_cast<double>(value) * (factor / 100.0));
    const std::int64_t result = json::truncateToInt64(scaled);
    // A stat of 3 at 0 % scales to 0.6, which floors to 0 and is raised to 1.
    return result == 0 ? 1 : result;
}

std::int64_t EquipmentModel::effectiveCp() const { return scaleDurability(cp); }
std::int64_t EquipmentModel::effectiveAttackPower() const { return scaleDurability(attackPower); }
std::int64_t EquipmentModel::effectiveForcePower() const { return scaleDurability(forcePower); }
std::int64_t EquipmentModel::effectiveDefensePower() const { return scaleDurability(defensePower); }
std::int64_t EquipmentModel::effectiveCollectionPower() const { return scaleDurability(collectionPower); }

std::int64_t EquipmentModel::effectiveWorkTechnique() const
{
    // A work value below 1 counts as not given, and the older one is used. The choice is made
    // before scaling, since scaling could not tell the two cases apart afterwards.
    return scaleDurability(workTechnique >= 1 ? workTechnique : artisanTechnique);
}

std::int64_t EquipmentModel::effectiveWorkStability() const
{
    return scaleDurability(workStability >= 1 ? workStability : artisanStability);
}

std::int64_t EquipmentModel::effectiveAlchemyTechnique() const { return scaleDurability(alchemyTechnique); }
std::int64_t EquipmentModel::effectiveAlchemyStability() const { return scaleDurability(alchemyStability); }
std::int64_t EquipmentModel::effectiveCookingTechnique() const { return scaleDurability(cookingTechnique); }
std::int64_t EquipmentModel::effectiveCookingStability() const { return scaleDurability(cookingStability); }

} // namespace ov
