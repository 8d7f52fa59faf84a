/*
 * Builds changed copies of a character and leaves the original untouched. Equipment changes settle
 * slot clashes first, then sum the pieces that remain, then derive battle stats, maximum CP and
 * artisan totals from those sums, the base stats and the passives. Learning an ability takes the
 * same path, because a passive can raise attack or defense. Recipes, skills and battle logics
 * change only their own fields and derive no stats.
 */
#include "features/game/data/character/character_model.h"

#include "core/math/saturating_math.h"
#include "features/game/data/ability/stat_rules.h"

#include <QSet>

#include <algorithm>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// One common slot is enough for a clash; a piece that occupies no slot clashes with nothing.
bool sharesSlot(const EquipmentModel& worn, const QSet<QString>& slots)
{
    const QStringList wornSlots = worn.occupiedSlots();
    return std::any_of(wornSlots.cbegin(), wornSlots.cend(), [&](const QString& slot) { return slots.contains(slot); });
}

// Later pieces win: each piece removes every earlier piece it shares a slot
// with and takes the place of the first of them, so a two-handed weapon
// clears both hands.
QList<EquipmentModel> replacedEquipment(const QList<EquipmentModel>& pieces)
{
    // Example: a weapon in one hand, a shield in the other, a helmet, then a two-handed weapon.
    // The first weapon goes from index 0, the shield slides down to 0 and goes too, and the new
    // weapon is inserted at 0, before the helmet.
    QList<EquipmentModel> result;
    for (const EquipmentModel& piece : pieces) {
        const QStringList occupied = piece.occupiedSlots();
        const QSet<QString> slots(occupied.cbegin(), occupied.cend());
        qsizetype firstClash = -1;
        // No increment in the header: after a removal the next piece slides into index i and must
        // be tested there.
        for (qsizetype i = 0; i < result.size();) {
            if (sharesSlot(result[i], slots)) {
                // Only the first hit is kept. Later removals happen at this index or above, so it
                // stays a valid place to insert, even when it ends up equal to the list's size.
                if (firstClash < 0)
                    firstClash = i;
                result.removeAt(i);
            } else {
                ++i;
            }
        }
        if (firstClash < 0)
            result.append(piece);
        else
            result.insert(firstClash, piece);
    }
    return result;
}

// The four powers go in as effective values, weight and delay as the plain fields. An empty list
// gives zero sums.
EquipmentStatsModel equipmentSums(const QList<EquipmentModel>& pieces)
{
    EquipmentStatsModel sums;
    for (const EquipmentModel& piece : pieces) {
        sums.cp = saturatingAdd(sums.cp, piece.effectiveCp());
        sums.attackPower = saturatingAdd(sums.attackPower, piece.effectiveAttackPower());
        sums.forcePower = saturatingAdd(sums.forcePower, piece.effectiveForcePower());
        sums.defensePower = saturatingAdd(sums.defensePower, piece.effectiveDefensePower());
        sums.weight = saturatingAdd(sums.weight, piece.weight);
        sums.delayMs = saturatingAdd(sums.delayMs, piece.delayMs);
    }
    return sums;
}

// The member pointer picks which effective value is summed, so one loop serves all six artisan
// totals. The stat bonus is the start value, which is also the result when no tools are worn.
std::int64_t sumOver(const QList<EquipmentModel>& pieces, std::int64_t start,
                     std::int64_t (EquipmentModel::*effective)() const)
{
    std::int64_t total = start;
    for (const EquipmentModel& piece : pieces)
        total = saturatingAdd(total, (piece.*effective)());
    return total;
}

} // namespace

CharacterModel CharacterModel::withEquipment(const QList<EquipmentModel>& pieces) const
{
    CharacterModel copy = *this;
    // The sums must come from this settled list; summing the argument would still count pieces
    // that were replaced.
    copy.equipment = replacedEquipment(pieces);
    const EquipmentStatsModel sums = equipmentSums(copy.equipment);
    copy.equipmentStats = sums;

    const std::int64_t strengthBonus = characterStatPowerBonus(strength);
    const std::int64_t dexterityBonus = characterStatPowerBonus(dexterity);
    const std::int64_t intelligenceBonus = characterStatPowerBonus(intelligence);
    const std::int64_t agilityBonus = characterStatPowerBonus(agility);
    const std::int64_t passiveAttack = passiveAbilityEffectPower(learnedAbilities, u"attack_power_up");
    const std::int64_t passiveDefense = passiveAbilityEffectPower(learnedAbilities, u"defense_power_up");

    BattleStatsModel battle;
    // CP takes the base stats themselves, not their bonuses: equipment CP 100 with stats 10, 5, 5
    // and 10 gives 130.
    battle.cp = saturatingAdd(saturatingAdd(saturatingAdd(saturatingAdd(sums.cp, strength), agility), intelligence),
                              dexterity);
    battle.attackPower = saturatingAdd(saturatingAdd(sums.attackPower, strengthBonus), passiveAttack);
    battle.forcePower = saturatingAdd(sums.forcePower, intelligenceBonus);
    battle.defensePower = saturatingAdd(saturatingAdd(sums.defensePower, agilityBonus), passiveDefense);
    // Strength offsets weight, but never below zero: weight 30 with a bonus of 40 gives 0, not
    // -10.
    battle.weight = std::max<std::int64_t>(saturatingSubtract(sums.weight, strengthBonus), 0);
    // The delay rule is given agility itself, not the agility bonus used for defense.
    battle.delayMs = characterStatAdjustedDelay(sums.delayMs, agility);
    copy.battleStats = battle;

    copy.maxCp = battle.cp;
    copy.cp = std::min(cp, copy.maxCp); // lowered to a new maximum, never raised
    // Tests the CP just limited above, so the poison follows the copy's CP and not the original's.
    copy.poisonDamage = copy.cp > 0 ? poisonDamage : 0;

    // Artisan tools are worn as they are; only their totals are derived.
    copy.workTechnique = sumOver(artisanEquipment, dexterityBonus, &EquipmentModel::effectiveWorkTechnique);
    copy.alchemyTechnique = sumOver(artisanEquipment, dexterityBonus, &EquipmentModel::effectiveAlchemyTechnique);
    copy.cookingTechnique = sumOver(artisanEquipment, dexterityBonus, &EquipmentModel::effectiveCookingTechnique);
    // The stabilities start from the intelligence bonus, the techniques above from the dexterity
    // bonus.
    copy.workStability = sumOver(artisanEquipment, intelligenceBonus, &EquipmentModel::effectiveWorkStability);
    copy.alchemyStability = sumOver(artisanEquipment, intelligenceBonus, &EquipmentModel::effectiveAlchemyStability);
    copy.cookingStability = sumOver(artisanEquipment, intelligenceBonus, &EquipmentModel::effectiveCookingStability);
    // The artisan pair mirrors the work totals, so it has to be set after them.
    copy.artisanTechnique = copy.workTechnique;
    copy.artisanStability = copy.workStability;

    copy.isActive = true;
    return copy;
}

// Abilities are matched by id alone: one with a known id but other values does not replace the
// learned entry.
CharacterModel CharacterModel::withLearnedAbility(const AbilityModel& ability) const
{
    const bool known = std::any_of(learnedAbilities.cbegin(), learnedAbilities.cend(),
                                   [&](const AbilityModel& learned) { return learned.id == ability.id; });
    if (known)
        return *this;
    CharacterModel copy = *this;
    copy.learnedAbilities.append(ability);
    // Called on the copy, because the passive bonuses are read from the learned abilities of the
    // object it runs on; calling it on the original would drop the new ability.
    return copy.withEquipment(copy.equipment);
}

CharacterModel CharacterModel::withLearnedRecipe(const QString& recipeId) const
{
    // This early return hands back the character as it is, active flag included.
    if (learnedRecipeIds.contains(recipeId))
        return *this;
    CharacterModel copy = *this;
    copy.learnedRecipeIds.append(recipeId);
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withUnlockingSkill(const UnlockingSkillModel& skill) const
{
    CharacterModel copy = *this;
    // Removes every entry with this id, so at most one remains after the append.
    copy.unlockingSkills.removeIf([&](const UnlockingSkillModel& known) { return known.id == skill.id; });
    copy.unlockingSkills.append(skill);
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withUpdatedBattleLogic(const BattleLogicModel& logic) const
{
    // Both choices are lvalues of the same const type, so this binds to one of them without a
    // copy. A logic with another id leaves the one in use as it was.
    const BattleLogicModel& logicInUse = battleLogic.logicId == logic.logicId ? logic : battleLogic;
    return withBattleLogics(logicInUse, logic);
}

CharacterModel CharacterModel::withBattleLogics(const BattleLogicModel& logicInUse,
                                                const BattleLogicModel& updated) const
{
    CharacterModel copy = *this;
    bool replaced = false;
    // Iterating the copy's list by mutable reference detaches it from the original's shared data,
    // so the assignment below stays local. The loop runs on after a match, so duplicates of the id
    // are replaced too.
    for (BattleLogicModel& logic : copy.battleLogics) {
        if (logic.logicId == updated.logicId) {
            logic = updated;
            replaced = true;
        }
    }
    if (!replaced)
        copy.battleLogics.append(updated);
    copy.battleLogic = logicInUse;
    copy.isActive = true;
    return copy;
}

// Nothing is appended here, unlike when reading JSON, so the caller must pass a list that already
// holds the logic in use.
CharacterModel CharacterModel::withBattleLogicState(const BattleLogicModel& logicInUse,
                                                    const QList<BattleLogicModel>& logics) const
{
    CharacterModel copy = *this;
    copy.battleLogic = logicInUse;
    copy.battleLogics = logics;
    copy.isActive = true;
    return copy;
}

} // namespace ov
