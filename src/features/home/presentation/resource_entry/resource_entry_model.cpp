/*
 * Works out what a chest or collection point shows on entry and whether the player can act on it.
 * chestEntryModel and collectionEntryModel bring the two kinds of point into one
 * ResourceEntryModel, taking skill levels and the equipped tool from the character. The line
 * methods then format that model without looking at the point again, so they rely on the flags
 * having been set consistently. A missing character is allowed and counts as level 0 with no tool.
 */
#include "features/home/presentation/resource_entry/resource_entry_model.h"

#include "core/text/unicode_text.h"
#include "features/game/data/equipment/equipment_slots.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kActions = u"assets/images/actions/"_s;

// The highest level among the entries with this id, so duplicates at 3 and 7 give 7. No match
// gives 0, and a negative level also reads as 0.
template <typename Skill>
std::int64_t highestLevel(const QList<Skill>& skills, const QString& id)
{
    std::int64_t level = 0;
    for (const Skill& skill : skills) {
        if (skill.id == id)
            level = std::max(level, skill.level);
    }
    return level;
}

} // namespace

// Names one reason, the first that applies: exhausted, unavailable, tool missing, level too low.
// The order matters, since a point can fail on several counts at once.
std::optional<QString> ResourceEntryModel::errorLine() const
{
    if (canExecute || inProgress)
        return std::nullopt;
    if (exhausted)
        return exhaustedMessage;
    // The client refuses an unavailable point with its own words; the level
    // is not what is missing.
    if (!available)
        return unavailableMessage;
    // Here the point is available with something left, so tool or level is what blocks it. The
    // tool comes first: a player short of both is told about the tool.
    return toolEquipped ? u"必要な技能レベルに達していません"_s : u"必要な収集道具を装備してください"_s;
}

QString ResourceEntryModel::statusLine() const
{
    // Checked first so that the result of an earlier attempt does not show during a new one.
    if (inProgress)
        return inProgressText;
    // A result that is present but empty still replaces the intro text.
    return resultMessage.value_or(introText);
}

// For a chest with 3 left this gives "共有残数：3個".
QString ResourceEntryModel::quantityLine() const
{
    return quantityLabel + u"："_s + QString::number(remainingQuantity) + quantityUnit;
}

QString ResourceEntryModel::requiredLevelLine() const
{
    return u"必要技能レベル："_s + isolated(skillName) + u" Lv."_s + QString::number(requiredSkillLevel);
}

QString ResourceEntryModel::currentLevelLine() const
{
    return u"現在の技能レベル："_s + isolated(skillName) + u" Lv."_s + QString::number(currentSkillLevel);
}

QString ResourceEntryModel::toolLine() const
{
    if (toolName.isEmpty())
        return {};
    QString line = u"必要道具："_s + isolated(toolName) + u"（"_s + (toolEquipped ? u"装備中"_s : u"未装備"_s) + u"）"_s;
    // Set when a fitting tool was found on the character; otherwise the line ends after the
    // equipped state.
    if (collectionPower)
        line += u" · 収集力："_s + QString::number(*collectionPower);
    return line;
}

// Level 0 without a character still meets a requirement of 0.
std::int64_t unlockingSkillLevelFor(const std::optional<CharacterModel>& character, const ChestPointModel& chest)
{
    return character ? highestLevel(character->unlockingSkills, chest.unlockingSkillId) : 0;
}

std::int64_t collectionSkillLevelFor(const std::optional<CharacterModel>& character, const CollectionPointModel& point)
{
    return character ? highestLevel(character->collectionSkills, point.skillId) : 0;
}

// A point that names no tool skill uses its own skill. The result is empty when both ids are
// empty, which collectionEntryModel takes to mean that no tool is needed.
QString collectionToolSkillIdFor(const CollectionPointModel& point)
{
    return point.requiredToolSkillId.isEmpty() ? point.skillId : point.requiredToolSkillId;
}

// The first piece that matches both the skill and that skill's slot, returned as a copy. A piece
// for the right skill in another slot does not count.
std::optional<EquipmentModel> collectionToolFor(const std::optional<CharacterModel>& character,
                                                const CollectionPointModel& point)
{
    const QString skillId = collectionToolSkillIdFor(point);
    // An empty id must stop here, or it could match a piece that has no collection skill.
    if (!character || skillId.isEmpty())
        return std::nullopt;
    const QString slot = artisanToolSlotFor(skillId);
    for (const EquipmentModel& piece : character->artisanEquipment) {
        if (piece.collectionSkillId == skillId && piece.artisanSlot == slot)
            return piece;
    }
    return std::nullopt;
}

// Goes by the displayed name, not the skill id: "釣り" has its own verb form, while "採掘" becomes
// "採掘する".
QString collectionActionLabelFor(const QString& skillName)
{
    if (skillName == u"釣り"_s)
        return u"釣る"_s;
    if (skillName.isEmpty())
        return u"収集する"_s;
    return isolated(skillName) + u"する"_s;
}

// Follows the tool's skill, which may differ from the point's: a "mining" point that requires a
// "logging" tool shows 伐採道具. An unknown or empty id still gets a general name, so a collection
// entry has a tool line in every case.
QString collectionToolDisplayName(const CollectionPointModel& point)
{
    const QString skillId = collectionToolSkillIdFor(point);
    if (skillId == u"gathering"_s)
        return u"採集道具"_s;
    if (skillId == u"mining"_s)
        return u"採掘道具"_s;
    if (skillId == u"logging"_s)
        return u"伐採道具"_s;
    if (skillId == u"fishing"_s)
        return u"釣り道具"_s;
    return u"収集道具"_s;
}

QString collectionEntryMessageFor(const CollectionPointModel& point)
{
    if (point.skillId == u"fishing"_s)
        return u"ここで釣りができそうだ"_s;
    return u"ここで"_s + isolated(point.skillName) + u"できそうだ"_s;
}

// Chosen by the point's own skill, not by its tool's; an unknown id falls back to the general
// items picture.
QString collectionImageFor(const QString& skillId)
{
    if (skillId == u"gathering"_s)
        return kActions + u"collectionGathering.png"_s;
    if (skillId == u"mining"_s)
        return kActions + u"collectionMining.png"_s;
    if (skillId == u"logging"_s)
        return kActions + u"collectionLogging.png"_s;
    if (skillId == u"fishing"_s)
        return kActions + u"collectionFishing.png"_s;
    return kActions + u"items.png"_s;
}

// The tool name, difficulty and collection power are not set here, as a chest has none of them to
// show.
ResourceEntryModel chestEntryModel(const ChestPointModel& chest, const std::optional<CharacterModel>& character,
                                   bool inProgress, const std::optional<QString>& resultMessage)
{
    ResourceEntryModel model;
    model.title = u"宝箱"_s;
    model.imageAssetPath = kActions + u"chest.png"_s;
    model.introText = u"宝箱を発見した"_s;
    model.pointName = chest.name;
    model.remainingQuantity = chest.remainingQuantity;
    model.nameLabel = u"宝箱名"_s;
    model.quantityLabel = u"共有残数"_s;
    model.quantityUnit = u"個"_s;
    model.skillName = chest.unlockingSkillName;
    model.requiredSkillLevel = chest.unlockingSkillLevel;
    model.currentSkillLevel = unlockingSkillLevelFor(character, chest);
    // Chests need no tool. With false here, errorLine would ask for a collection tool where the
    // skill level is what is lacking.
    model.toolEquipped = true;
    model.actionLabel = u"宝箱を開ける"_s;
    model.available = chest.available;
    // With 2 left and a required level of 5, level 5 may open the chest and level 4 may not. An
    // action in progress does not enter into it; the dialog checks that separately.
    model.canExecute = chest.available && chest.remainingQuantity >= 1
                       && model.currentSkillLevel >= model.requiredSkillLevel;
    model.exhausted = chest.remainingQuantity <= 0;
    model.exhaustedMessage = u"宝箱は開錠済みです"_s;
    model.unavailableMessage = u"宝箱が出現していません"_s;
    model.inProgress = inProgress;
    model.inProgressText = u"開錠中…"_s;
    model.resultMessage = resultMessage;
    model.key = u"chest-entry-dialog"_s;
    return model;
}

ResourceEntryModel collectionEntryModel(const CollectionPointModel& point,
                                        const std::optional<CharacterModel>& character, bool inProgress,
                                        const std::optional<QString>& resultMessage)
{
    // Looked up once, so that the power shown and the equipped flag speak of the same piece.
    const std::optional<EquipmentModel> tool = collectionToolFor(character, point);
    ResourceEntryModel model;
    model.title = u"収集地点"_s;
    model.imageAssetPath = collectionImageFor(point.skillId);
    model.introText = collectionEntryMessageFor(point);
    model.pointName = point.name;
    model.remainingQuantity = point.remainingQuantity;
    model.nameLabel = u"収集地点名"_s;
    model.quantityLabel = u"収集回数"_s;
    model.quantityUnit = u"回"_s;
    model.difficulty = point.difficulty;
    // A tool is found only with a character, so the second test merely guards the dereference
    // below.
    if (tool && character)
        model.collectionPower = character->effectiveCollectionPowerFor(*tool);
    model.skillName = point.skillName;
    model.requiredSkillLevel = point.skillLevel;
    model.currentSkillLevel = collectionSkillLevelFor(character, point);
    model.toolName = collectionToolDisplayName(point);
    // True without any tool when the point asks for none; otherwise canExecute would stay false
    // for such a point.
    model.toolEquipped = collectionToolSkillIdFor(point).isEmpty() || tool.has_value();
    model.actionLabel = collectionActionLabelFor(point.skillName);
    model.available = point.available;
    // The chest's conditions plus the tool. If one is added, errorLine needs a matching case, or
    // it will blame the level.
    model.canExecute = point.available && point.remainingQuantity >= 1
                       && model.currentSkillLevel >= model.requiredSkillLevel && model.toolEquipped;
    model.exhausted = point.remainingQuantity < 1;
    model.exhaustedMessage = u"これ以上収集できません"_s;
    model.unavailableMessage = u"収集地点が出現していません"_s;
    model.inProgress = inProgress;
    model.inProgressText = u"収集中"_s;
    model.resultMessage = resultMessage;
    model.key = u"collection-entry-dialog"_s;
    return model;
}

} // namespace ov
