/*
 * Reads four skill types from JSON through one helper, which fills the id, name and level they
 * share. The two learning types also read their requirements from the same object.
 */
#include "features/game/data/ability/skill_models.h"

namespace ov {

namespace {

SkillLevelFields readSkillLevel(const Json& object)
{
    return {
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .level = json::readTruncated(object, "level"),
    };
}

} // namespace

CollectionSkillModel CollectionSkillModel::fromJson(const Json& object)
{
    return {readSkillLevel(object)};
}

UnlockingSkillModel UnlockingSkillModel::fromJson(const Json& object)
{
    return {readSkillLevel(object)};
}

CollectionLearningModel CollectionLearningModel::fromJson(const Json& object)
{
    // In aggregate initialisation the base class comes first, so the shared fields precede the
    // requirements.
    return {readSkillLevel(object), EquipmentRequirementsModel::readFrom(object)};
}

UnlockingLearningModel UnlockingLearningModel::fromJson(const Json& object)
{
    return {readSkillLevel(object), EquipmentRequirementsModel::readFrom(object)};
}

} // namespace ov
