#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/character/character_stats_models.h"
#include "features/game/data/equipment/equipment_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov {

// The logic every character starts with: attack the current target.
// Not the same as a logic read from an empty object, which only waits.
BattleLogicModel basicBattleLogic();

// The player's character as the server describes it. Immutable: every local
// change is a copy made by one of the with… operations, which carry over
// what they do not name and mark the copy active.
struct CharacterModel {
    QString id;
    QString playerId; // how other players and chat refer to this character
    QString name; // shown through characterNameForDisplay
    QString gender = QStringLiteral("male");
    QString characterImageId = QStringLiteral("male-starter-warrior");
    QString iconImageId = QStringLiteral("male-starter-warrior");
    QString iconBackgroundColor = QStringLiteral("#263238");
    QString comment;
    std::int64_t battleLevel = 1;
    std::int64_t battleExperience = 0;
    std::int64_t craftLevel = 1;
    std::int64_t craftExperience = 0;
    std::int64_t availableStatPoints = 0;
    std::int64_t silver = 0;
    std::int64_t gold = 0;
    std::int64_t poisonDamage = 0; // 0 when not poisoned; always 0 at CP 0
    std::int64_t cp = 0;
    std::int64_t maxCp = 0;
    std::int64_t strength = 0;
    std::int64_t agility = 0;
    std::int64_t intelligence = 0;
    std::int64_t dexterity = 0;
    QList<EquipmentModel> equipment;
    QList<EquipmentModel> artisanEquipment;
    EquipmentStatsModel equipmentStats;
    BattleStatsModel battleStats;
    QList<AbilityModel> learnedAbilities;
    QStringList learnedRecipeIds;
    QList<CollectionSkillModel> collectionSkills;
    QList<UnlockingSkillModel> unlockingSkills;
    // Older servers sent the work totals only under their "artisan_…" names.
    std::int64_t artisanTechnique = 0;
    std::int64_t artisanStability = 0;
    std::int64_t alchemyTechnique = 0;
    std::int64_t workTechnique = 0;
    std::int64_t workStability = 0;
    std::int64_t alchemyStability = 0;
    std::int64_t cookingTechnique = 0;
    std::int64_t cookingStability = 0;
    BattleLogicModel battleLogic = basicBattleLogic(); // the logic in use
    QList<BattleLogicModel> battleLogics = {basicBattleLogic()}; // always holds the one in use
    QString locationId;
    bool isActive = true;

    // Throws when "id", "player_id" or "name" is missing or any value has the
    // wrong kind; a "battle_logic" that is not an object is not an error.
    static CharacterModel fromJson(const Json& object);

    // CP after a defeat or a local change: clamped to 0..maxCp (0 when maxCp
    // is negative); poison ends at CP 0.
    CharacterModel withCurrentCP(std::int64_t newCp) const;

    // Gathering power with a tool: the tool's durability-scaled power plus
    // the bonuses of dexterity and intelligence.
    std::int64_t effectiveCollectionPowerFor(const EquipmentModel& tool) const;

    // Wears the given pieces (a later piece replaces every earlier one it
    // shares a slot with) and derives the equipment sums, battle stats,
    // maximum CP and artisan totals again.
    CharacterModel withEquipment(const QList<EquipmentModel>& pieces) const;
    // Unchanged when the ability is already learned; otherwise appended and
    // the stats derived again, so a passive bonus shows at once.
    CharacterModel withLearnedAbility(const AbilityModel& ability) const;
    // Unchanged when the recipe is already known.
    CharacterModel withLearnedRecipe(const QString& recipeId) const;
    // A new level of a known skill replaces the old entry and moves to the end.
    CharacterModel withUnlockingSkill(const UnlockingSkillModel& skill) const;

    // Replaces the logic with the same id in the list (appending a new one)
    // and, when it is the logic in use, the logic in use too.
    CharacterModel withUpdatedBattleLogic(const BattleLogicModel& logic) const;
    // Exactly these values; the list is taken as given.
    CharacterModel withBattleLogicState(const BattleLogicModel& logicInUse,
                                        const QList<BattleLogicModel>& logics) const;

private:
    CharacterModel withBattleLogics(const BattleLogicModel& logicInUse, const BattleLogicModel& updated) const;

    friend bool operator==(const CharacterModel&, const CharacterModel&) = default;
};

// The face icon id of a full-body image: a starter image is its own icon,
// any other gives "<gender>-<age>" with the age read from the image id.
QString characterIconImageIdFor(const QString& gender, const QString& characterImageId);

// At most the first 8 code points of the name.
QString characterNameForDisplay(const QString& name);

} // namespace ov
