#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/equipment_requirements_model.h"

#include <QString>

#include <cstdint>

namespace ov {

// Gathering and unlocking skills share one shape. They stay separate types so
// that a gathering skill is never handed where an unlocking skill is meant.
struct SkillLevelFields {
    QString id;
    QString name;
    std::int64_t level = 0;

    friend bool operator==(const SkillLevelFields&, const SkillLevelFields&) = default;
};

// A gathering skill of the character.
struct CollectionSkillModel : SkillLevelFields {
    static CollectionSkillModel fromJson(const Json& object);

    friend bool operator==(const CollectionSkillModel&, const CollectionSkillModel&) = default;
};

// An unlocking skill, needed to open chests.
struct UnlockingSkillModel : SkillLevelFields {
    static UnlockingSkillModel fromJson(const Json& object);

    friend bool operator==(const UnlockingSkillModel&, const UnlockingSkillModel&) = default;
};

// The gathering skill that a guidebook teaches, with what it takes to learn it.
struct CollectionLearningModel : SkillLevelFields {
    EquipmentRequirementsModel requirements;
    static CollectionLearningModel fromJson(const Json& object);

    friend bool operator==(const CollectionLearningModel&, const CollectionLearningModel&) = default;
};

// The unlocking skill that a guidebook teaches.
struct UnlockingLearningModel : SkillLevelFields {
    EquipmentRequirementsModel requirements;
    static UnlockingLearningModel fromJson(const Json& object);

    friend bool operator==(const UnlockingLearningModel&, const UnlockingLearningModel&) = default;
};

} // namespace ov
