/*
 * Turns the server's JSON into a character and supplies the values derived or defaulted along the
 * way: the built-in battle logic, the icon id, limited CP, gathering power and the short display
 * name. Reading runs in a fixed order, because some fields serve as the default or the condition
 * of later ones. The list of logics is completed last, once the logic in use is known.
 */
#include "features/game/data/character/character_model.h"

#include "core/math/saturating_math.h"
#include "core/text/unicode_text.h"
#include "features/game/data/ability/stat_rules.h"

#include <algorithm>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// Counted in code points rather than UTF-16 units, so a character stored as a surrogate pair
// counts once and is not cut in half.
constexpr qsizetype kDisplayNameCodePoints = 8;

// The logic in use is always in the list: an empty list becomes just that
// logic, and a list without it gets it appended.
QList<BattleLogicModel> logicsHolding(QList<BattleLogicModel> logics, const BattleLogicModel& logicInUse)
{
    // Compared by id only: an entry with the same id but other contents counts as held and stays
    // as sent. The list is a by-value parameter, so appending does not touch the caller's.
    const bool held = std::any_of(logics.cbegin(), logics.cend(), [&](const BattleLogicModel& logic) {
        return logic.logicId == logicInUse.logicId;
    });
    if (!held)
        logics.append(logicInUse);
    return logics;
}

} // namespace

namespace {

BattleLogicModel makeBasicBattleLogic()
{
    // Used both as the rule's action and as the fallback, so the character attacks whether or not
    // the rule fires. Designated initialisers must follow the order of declaration, so reordering
    // members in the header means reordering them here.
    const BattleLogicActionModel attack{
        .actionId = u"basic_attack"_s,
        .actionName = u"通常攻撃"_s,
        .abilityId = {},
        .itemId = {},
        .targetPolicy = u"current_target"_s,
        .powerRate = 100,
        .intervalMs = 0,
        .cpCost = 0,
    };
    const BattleLogicConditionModel always{
        .type = u"always"_s,
        .target = {},
        .comparison = {},
        .value = 0,
        .status = {},
        .effect = {},
        .itemId = {},
        .element = {},
        .negate = false,
    };
    // The rule's own target policy is deliberately set empty, overriding the member default of
    // "current_target"; the aim is carried by the action.
    const BattleLogicRuleModel rule{
        .enabled = true,
        .targetPolicy = {},
        .activationTiming = u"always"_s,
        .condition = always,
        .action = attack,
    };
    return {
        .logicId = u"character"_s,
        .name = u"基本ロジック"_s,
        .version = 1,
        .rules = {rule},
        .fallbackAction = attack,
        .updatedAt = std::nullopt,
    };
}

} // namespace

// The local static is initialised on the first call, even if threads race for it, so it is ready
// for any character default that needs it. Callers get a copy and can change it without affecting
// later ones.
BattleLogicModel basicBattleLogic()
{
    // Built once; every character default shares its texts.
    static const BattleLogicModel logic = makeBasicBattleLogic();
    return logic;
}

CharacterModel CharacterModel::fromJson(const Json& object)
{
    CharacterModel c;
    // Id, player id and name are the required keys; the optional ones below fall back to a default
    // when absent.
    c.id = json::requireText(object, "id");
    c.playerId = json::requireText(object, "player_id");
    c.name = json::requireText(object, "name");
    c.gender = json::readText(object, "gender", u"male"_s);
    c.characterImageId = json::readText(object, "character_image_id", u"male-starter-warrior"_s);
    // The default is worked out from the gender and image id, so both must be read before this.
    // Gender "female" with an image id containing "-prime-" gives "female-prime".
    c.iconImageId =
        json::readText(object, "icon_image_id", characterIconImageIdFor(c.gender, c.characterImageId));
    c.iconBackgroundColor = json::readText(object, "icon_background_color", u"#263238"_s);
    c.comment = json::readText(object, "comment");
    c.battleLevel = json::readInteger(object, "battle_level", 1);
    c.battleExperience = json::readInteger(object, "battle_experience");
    c.craftLevel = json::readInteger(object, "craft_level", 1);
    c.craftExperience = json::readInteger(object, "craft_experience");
    c.availableStatPoints = json::readInteger(object, "available_stat_points");
    c.silver = json::readInteger(object, "silver");
    c.gold = json::readInteger(object, "gold");
    // Must be read before the poison damage, which depends on it.
    c.cp = json::readInteger(object, "cp");
    // A character without CP is not poisoned, whatever the key holds.
    c.poisonDamage = c.cp > 0 ? json::readTruncated(object, "poison_damage") : 0;
    c.maxCp = json::readInteger(object, "max_cp");
    c.strength = json::readInteger(object, "strength");
    c.agility = json::readInteger(object, "agility");
    c.intelligence = json::readInteger(object, "intelligence");
    c.dexterity = json::readInteger(object, "dexterity");
    c.equipment = json::readObjectList(object, "equipment", EquipmentModel::fromJson);
    c.artisanEquipment = json::readObjectList(object, "artisan_equipment", EquipmentModel::fromJson);
    // Read before the battle stats, whose missing weight falls back to this weight: equipment
    // weight 40 and no battle weight gives 40 for both.
    c.equipmentStats = EquipmentStatsModel::fromJson(json::readObjectOrEmpty(object, "equipment_stats"));
    c.battleStats = BattleStatsModel::fromJson(json::readObjectOrEmpty(object, "battle_stats"), c.equipmentStats.weight);
    c.learnedAbilities = json::readObjectList(object, "learned_abilities", AbilityModel::fromJson);
    c.learnedRecipeIds = json::readTextList(object, "learned_recipe_ids");
    c.collectionSkills = json::readObjectList(object, "collection_skills", CollectionSkillModel::fromJson);
    c.unlockingSkills = json::readObjectList(object, "unlocking_skills", UnlockingSkillModel::fromJson);
    // The artisan totals accept either key name, to cover servers that send only the older one.
    c.artisanTechnique = json::readInteger(object, json::keyOrLegacy(object, "work_technique", "artisan_technique"));
    c.artisanStability = json::readInteger(object, json::keyOrLegacy(object, "work_stability", "artisan_stability"));
    c.alchemyTechnique = json::readInteger(object, "alchemy_technique");
    c.workTechnique = json::readInteger(object, "work_technique");
    c.workStability = json::readInteger(object, "work_stability");
    c.alchemyStability = json::readInteger(object, "alchemy_stability");
    c.cookingTechnique = json::readInteger(object, "cooking_technique");
    c.cookingStability = json::readInteger(object, "cooking_stability");
    // Tolerant on purpose: anything but an object means the built-in logic.
    const Json* logic = json::find(object, "battle_logic");
    // The null test comes first, so an absent key is never dereferenced and leads to the built-in
    // logic as well.
    c.battleLogic = logic && logic->is_object() ? BattleLogicModel::fromJson(*logic) : basicBattleLogic();
    // Needs the logic in use from the step above; with no list sent, the result is a list of just
    // that logic.
    c.battleLogics =
        logicsHolding(json::readObjectList(object, "battle_logics", BattleLogicModel::fromJson), c.battleLogic);
    // The location sits inside the room object; without a room the lookup runs on an empty object.
    c.locationId = json::readText(json::readObjectOrEmpty(object, "current_room"), "location_id");
    c.isActive = json::readBool(object, "is_active", true);
    return c;
}

// With a maximum of 120, 150 becomes 120 and -5 becomes 0. With a maximum of -10, the inner
// minimum gives at most -10 and the outer maximum lifts it to 0.
CharacterModel CharacterModel::withCurrentCP(std::int64_t newCp) const
{
    CharacterModel copy = *this;
    // Written out rather than std::clamp, whose range is empty when maxCp < 0.
    copy.cp = std::max<std::int64_t>(0, std::min(newCp, maxCp));
    // Keeps the original's poison while CP remains; once cleared, raising CP again does not bring
    // it back.
    copy.poisonDamage = copy.cp > 0 ? poisonDamage : 0;
    copy.isActive = true;
    return copy;
}

// Each stat gets its own bonus and the two are added; the bonus is not taken once on their sum.
std::int64_t CharacterModel::effectiveCollectionPowerFor(const EquipmentModel& tool) const
{
    return saturatingAdd(saturatingAdd(tool.effectiveCollectionPower(), characterStatPowerBonus(dexterity)),
                         characterStatPowerBonus(intelligence));
}

QString characterIconImageIdFor(const QString& gender, const QString& characterImageId)
{
    // Tested first, so a starter id is returned whole and its gender and age parts are not looked
    // at.
    if (characterImageId.contains(u"-starter-"))
        return characterImageId;
    // The age used when no marker matches. The view only ever points at string literals, so it
    // stays valid until the id is built.
    QStringView age = u"adult";
    if (characterImageId.contains(u"-prime-"))
        age = u"prime";
    else if (characterImageId.contains(u"-middle-"))
        age = u"middle";
    else if (characterImageId.contains(u"-elder-"))
        age = u"elder";
    // The gender comes from the argument, not from the image id: "male" with an id containing
    // "-elder-" gives "male-elder".
    return gender + u'-' + age;
}

QString characterNameForDisplay(const QString& name)
{
    return leftCodePoints(name, kDisplayNameCodePoints);
}

} // namespace ov
