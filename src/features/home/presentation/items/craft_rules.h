#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// The crafting field whose abilities a recipe uses: its category, else
// "work".
QString craftEffectiveAbilityCategory(const CraftRecipeModel& recipe);

struct CraftAbilityValues {
    std::int64_t technique = 0;
    std::int64_t stability = 0;
    friend bool operator==(const CraftAbilityValues&, const CraftAbilityValues&) = default;
};
// The character's totals for the recipe's field. Work falls back to the
// artisan values, each on its own, when the work value is below 1.
CraftAbilityValues craftAbilityValues(const CharacterModel& character, const CraftRecipeModel& recipe);

// What the workbench offers: the learned recipes, the most recently learned
// first, each once. A recipe item in the bag stands in for the synced recipe
// of its id; a learned id that neither knows is left out.
QList<CraftRecipeModel> availableCraftRecipes(const QList<CraftRecipeModel>& synced,
                                              const RecordList<InventoryItemModel>& bag,
                                              const std::optional<CharacterModel>& character);

// The bag entry a start names for a learned recipe.
InventoryItemModel craftRecipeItem(const CraftRecipeModel& recipe);

// One card of the workbench: a recipe with one of its options, or an
// alchemy-effect recipe alone.
struct CraftableSelection {
    CraftRecipeModel recipe;
    std::optional<CraftOptionModel> option;

    // "craftable-alchemy-<recipe>" or "craftable-item-<recipe>-<option>".
    QString baseKey() const;
    QString title() const;
    QString subtitle() const;

    friend bool operator==(const CraftableSelection&, const CraftableSelection&) = default;
};

QList<CraftableSelection> craftableSelections(const QList<CraftRecipeModel>& recipes);

// What an option makes: its item name, else the recipe's result name, else
// the item id.
QString craftProductName(const CraftRecipeModel& recipe, const CraftOptionModel& option);

// Combat equipment in the bag (worn pieces too) that can take an effect.
QList<InventoryItemModel> craftAlchemyTargets(const RecordList<InventoryItemModel>& bag);

} // namespace ov
