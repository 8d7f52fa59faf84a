#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/world/sub_location_model.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// Everything a chest or collection entry dialog shows, worked out from the
// point, the character and the client's progress; no widgets.
struct ResourceEntryModel {
    QString title;
    QString imageAssetPath;
    QString introText;
    QString pointName;
    std::int64_t remainingQuantity = 0;
    QString nameLabel;
    QString quantityLabel;
    QString quantityUnit;
    std::optional<std::int64_t> difficulty;
    std::optional<std::int64_t> collectionPower;
    QString skillName;
    std::int64_t requiredSkillLevel = 0;
    std::int64_t currentSkillLevel = 0;
    QString toolName; // none: no tool line
    bool toolEquipped = true;
    QString actionLabel;
    bool available = false;
    bool canExecute = false;
    bool exhausted = false;
    QString exhaustedMessage;
    QString unavailableMessage;
    bool inProgress = false;
    QString inProgressText;
    std::optional<QString> resultMessage;
    QString key;

    friend bool operator==(const ResourceEntryModel&, const ResourceEntryModel&) = default;

    // The line in the error colour, none while the action may run or runs.
    std::optional<QString> errorLine() const;
    // In progress, else the result, else the intro.
    QString statusLine() const;
    // "共有残数：3個" and the like.
    QString quantityLine() const;
    QString requiredLevelLine() const;
    QString currentLevelLine() const;
    // "必要道具：…（装備中）" with the power when known; empty without a tool.
    QString toolLine() const;
};

// The highest level of the character's unlocking skill the chest names,
// never below 0; 0 without a character or skill.
std::int64_t unlockingSkillLevelFor(const std::optional<CharacterModel>& character, const ChestPointModel& chest);
// The same for the point's gathering skill.
std::int64_t collectionSkillLevelFor(const std::optional<CharacterModel>& character, const CollectionPointModel& point);
// The required tool skill, else the point's own skill.
QString collectionToolSkillIdFor(const CollectionPointModel& point);
// The first worn tool of that skill in that skill's tool slot.
std::optional<EquipmentModel> collectionToolFor(const std::optional<CharacterModel>& character,
                                                const CollectionPointModel& point);
// "釣る" for 釣り, "収集する" without a name, else the name and "する".
QString collectionActionLabelFor(const QString& skillName);
QString collectionToolDisplayName(const CollectionPointModel& point);
QString collectionEntryMessageFor(const CollectionPointModel& point);
// The picture of a gathering skill; items.png for any other.
QString collectionImageFor(const QString& skillId);

ResourceEntryModel chestEntryModel(const ChestPointModel& chest, const std::optional<CharacterModel>& character,
                                   bool inProgress, const std::optional<QString>& resultMessage);
ResourceEntryModel collectionEntryModel(const CollectionPointModel& point,
                                        const std::optional<CharacterModel>& character, bool inProgress,
                                        const std::optional<QString>& resultMessage);

} // namespace ov
