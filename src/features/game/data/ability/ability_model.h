#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/equipment_requirements_model.h"

#include <QString>

#include <cstdint>

namespace ov {

// One skill or magic: learned by the character, taught by a book, offered by a
// shop or reported by a use.
struct AbilityModel {
    QString id;
    QString name;
    QString kind; // "magic" for a magic, anything else is a skill
    QString skillType = QStringLiteral("active");
    QString description;
    QString element = QStringLiteral("none");
    std::int64_t powerRate = 0;
    QString effectType;
    double forcePower = 0.0;
    std::int64_t effectPower = 0; // for a passive ability, the bonus it adds
    std::int64_t cpCost = 0;
    std::int64_t intervalMs = 0;
    QString magicSchool;
    QString magicRank;
    std::int64_t durationTurns = 0;
    std::int64_t effectCount = 0;
    bool battleUsable = true;
    EquipmentRequirementsModel requirements;

    static AbilityModel fromJson(const Json& object);

    bool isPassive() const;
    bool isMagic() const;
    // A recovery magic that restores CP or cures poison may be used between
    // battles; everything else only in battle.
    bool canUseOutsideBattle() const;

    friend bool operator==(const AbilityModel&, const AbilityModel&) = default;
};

} // namespace ov
