#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/equipment_requirements_model.h"
#include "features/game/data/craft/craft_material_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// One way of crafting a recipe, with its own result and materials.
struct CraftOptionModel {
    QString id;
    QString itemId;
    QString itemName;
    QString itemDescription;
    std::int64_t quantity = 0;
    QList<CraftMaterialModel> materials;

    static CraftOptionModel fromJson(const Json& object);

    friend bool operator==(const CraftOptionModel&, const CraftOptionModel&) = default;
};

// The effect that an alchemy recipe puts on a piece of equipment.
struct CraftAlchemyEffectModel {
    QString name;
    std::int64_t power = 0;
    std::int64_t durationTurns = 0;

    static CraftAlchemyEffectModel fromJson(const Json& object);

    friend bool operator==(const CraftAlchemyEffectModel&, const CraftAlchemyEffectModel&) = default;
};

// An effect option of a recipe. Nothing of it is kept; reading it only checks
// that its values have the right kinds, so a malformed one fails the recipe.
struct CraftEffectOptionModel {
    static CraftEffectOptionModel fromJson(const Json& object);

    friend bool operator==(const CraftEffectOptionModel&, const CraftEffectOptionModel&) = default;
};

struct CraftRecipeModel {
    QString id;
    QString name;
    QString description;
    // The result comes from the first valid craft option when there is one,
    // else from the recipe's own "result_…" keys.
    QString resultItemId;
    QString resultItemName;
    QString resultItemDescription;
    std::int64_t resultQuantity = 0;
    QList<CraftMaterialModel> materials;
    std::int64_t difficulty = 0;
    std::int64_t craftExperience = 0;
    QString category;
    QString discipline;
    QString recipeType;
    std::optional<CraftAlchemyEffectModel> alchemyEffect;
    EquipmentRequirementsModel requirements;
    QList<CraftOptionModel> craftOptions; // valid options only, in the order sent

    static CraftRecipeModel fromJson(const Json& object);

    // What the workbench offers: the craft options, none for an alchemy
    // recipe that is applied to equipment, else one option made from the
    // recipe itself.
    QList<CraftOptionModel> availableCraftOptions() const;
    bool isAlchemy() const;
    bool isAlchemyEffect() const;

    friend bool operator==(const CraftRecipeModel&, const CraftRecipeModel&) = default;
};

} // namespace ov
