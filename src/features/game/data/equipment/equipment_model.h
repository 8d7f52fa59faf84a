#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/equipment_requirements_model.h"
#include "features/game/data/craft/craft_material_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov {

// An effect that crafting added to a piece of equipment.
struct CraftedEffectModel {
    QString name;
    std::int64_t power = 0;
    std::int64_t durationTurns = 0;

    static CraftedEffectModel fromJson(const Json& object);

    friend bool operator==(const CraftedEffectModel&, const CraftedEffectModel&) = default;
};

// One piece of equipment: worn, carried, sold or listed. Read only; commands
// name a piece by its instance id.
struct EquipmentModel {
    QString instanceId; // empty in catalogues
    QString id;
    QString name;
    QString slot; // legacy names already replaced
    QString category; // derived from the slot when the server sends none
    QString element = QStringLiteral("none");
    bool twoHanded = false; // as flagged; see isTwoHanded()
    QString ammunitionType;
    QString artisanSlot;
    QString collectionSkillId;
    std::int64_t collectionPower = 0;
    EquipmentRequirementsModel requirements;
    std::int64_t cp = 0;
    std::int64_t attackPower = 0;
    std::int64_t forcePower = 0;
    std::int64_t defensePower = 0;
    std::int64_t weight = 0;
    std::int64_t delayMs = 0;
    double durabilityPercent = 100.0;
    double wearPerActionPercent = 0.5;
    std::int64_t repairCount = 0; // repairs left
    std::int64_t maxRepairCount = 0;
    // Older servers sent the work values under "artisan_…" names only.
    std::int64_t artisanTechnique = 0;
    std::int64_t artisanStability = 0;
    std::int64_t alchemyTechnique = 0;
    std::int64_t workTechnique = 0;
    std::int64_t workStability = 0;
    std::int64_t alchemyStability = 0;
    std::int64_t cookingTechnique = 0;
    std::int64_t cookingStability = 0;
    std::int64_t quality = 0;
    QList<CraftedEffectModel> additionalEffects;
    QList<CraftMaterialModel> repairMaterials;

    // Throws when "id" or "name" is missing or a value has the wrong kind.
    static EquipmentModel fromJson(const Json& object);

    // Flagged two-handed, an ordinary (non-artisan) weapon, and defined for a
    // hand. A flagged piece that fails the rest is one-handed everywhere.
    bool isTwoHanded() const;
    bool usesAmmunition() const;
    // The slots the piece takes when worn: both hands for a two-handed piece
    // (its own hand first), else its one slot, which may be empty.
    QStringList occupiedSlots() const;

    // Stats as worn, scaled by durability: full from 80 % up, a fifth at 0 %,
    // and a positive stat never below 1.
    std::int64_t effectiveCp() const;
    std::int64_t effectiveAttackPower() const;
    std::int64_t effectiveForcePower() const;
    std::int64_t effectiveDefensePower() const;
    std::int64_t effectiveCollectionPower() const;
    std::int64_t effectiveWorkTechnique() const;
    std::int64_t effectiveWorkStability() const;
    std::int64_t effectiveAlchemyTechnique() const;
    std::int64_t effectiveAlchemyStability() const;
    std::int64_t effectiveCookingTechnique() const;
    std::int64_t effectiveCookingStability() const;

private:
    std::int64_t scaleDurability(std::int64_t value) const;

    friend bool operator==(const EquipmentModel&, const EquipmentModel&) = default;
};

} // namespace ov
