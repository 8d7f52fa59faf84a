/*
 * Works out what the workbench can offer and how each offer is worded. Learned ids are matched to
 * recipe data by availableCraftRecipes(), and craftableSelections() spreads the result into cards,
 * one per option or one for an alchemy effect. A card without an option stands for an alchemy
 * effect, and its key, title and subtitle all branch on that. The functions keep no state between
 * calls.
 */
#include "features/home/presentation/items/craft_rules.h"

#include "features/home/presentation/items/craft_labels.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ov {

QString craftEffectiveAbilityCategory(const CraftRecipeModel& recipe)
{
    const QString category = craftRecipeCategory(recipe);
    return category.isEmpty() ? u"work"_s : category;
}

CraftAbilityValues craftAbilityValues(const CharacterModel& character, const CraftRecipeModel& recipe)
{
    const QString category = craftEffectiveAbilityCategory(recipe);
    if (category == u"alchemy")
        return {character.alchemyTechnique, character.alchemyStability};
    if (category == u"cooking")
        return {character.cookingTechnique, character.cookingStability};
    // With a work technique of 0, an artisan technique of 35 and a work stability of 12 the result
    // is 35 and 12: one value falling back leaves the other alone.
    return {character.workTechnique < 1 ? character.artisanTechnique : character.workTechnique,
            character.workStability < 1 ? character.artisanStability : character.workStability};
}

QList<CraftRecipeModel> availableCraftRecipes(const QList<CraftRecipeModel>& synced,
                                              const RecordList<InventoryItemModel>& bag,
                                              const std::optional<CharacterModel>& character)
{
    if (!character)
        return {};
    QHash<QString, CraftRecipeModel> byId;
    for (const CraftRecipeModel& recipe : synced)
        byId.insert(recipe.id, recipe);
    // Runs after the synced recipes because a later insert replaces the entry of the same id,
    // which is how the bag's version wins.
    for (const InventoryItemModel& item : bag) {
        if (item.kind == u"recipe" && item.recipe)
            byId.insert(item.recipe->id, *item.recipe);
    }
    QList<CraftRecipeModel> recipes;
    QSet<QString> seen;
    const QStringList& learned = character->learnedRecipeIds;
    // Read from the end, so the last of several equal ids decides the place: learned a, b, a gives
    // a, b.
    for (qsizetype i = learned.size() - 1; i >= 0; --i) {
        const QString& id = learned.at(i);
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const auto found = byId.constFind(id);
        if (found != byId.cend())
            recipes.append(*found);
    }
    return recipes;
}

InventoryItemModel craftRecipeItem(const CraftRecipeModel& recipe)
{
    // The instance id is derived from the recipe id, so the same recipe gets the same one at every
    // call.
    return InventoryItemModel{
        .instanceId = u"learned-recipe-"_s + recipe.id,
        .itemId = recipe.id,
        .kind = u"recipe"_s,
        .name = recipe.name,
        .description = recipe.description,
        .quantity = 1,
        .stackable = true,
        .tradable = false,
        .bazaarTradable = false,
        .deletable = true,
        .ownershipType = u"exclusive"_s,
        .recipe = recipe,
    };
}

QString craftProductName(const CraftRecipeModel& recipe, const CraftOptionModel& option)
{
    if (!option.itemName.isEmpty())
        return option.itemName;
    if (!recipe.resultItemName.isEmpty())
        return recipe.resultItemName;
    return option.itemId;
}

QString CraftableSelection::baseKey() const
{
    if (!option)
        return u"craftable-alchemy-"_s + recipe.id;
    return u"craftable-item-"_s + recipe.id + u"-"_s + option->id;
}

QString CraftableSelection::title() const
{
    if (!option)
        return recipe.alchemyEffect ? recipe.alchemyEffect->name : recipe.name;
    return craftProductName(recipe, *option);
}

QString CraftableSelection::subtitle() const
{
    // Counts the material lines, not the units: 3 of one and 5 of another read as 2種.
    if (!option)
        return u"付与効果 · 必要素材 "_s + QString::number(recipe.materials.size()) + u"種"_s;
    return u"数量 "_s + QString::number(option->quantity) + u" · 必要素材 "_s
           + QString::number(option->materials.size()) + u"種"_s;
}

QList<CraftableSelection> craftableSelections(const QList<CraftRecipeModel>& recipes)
{
    QList<CraftableSelection> selections;
    for (const CraftRecipeModel& recipe : recipes) {
        if (recipe.isAlchemyEffect()) {
            selections.append({recipe, std::nullopt});
            continue;
        }
        // A recipe with no available option adds no card at all.
        for (const CraftOptionModel& option : recipe.availableCraftOptions())
            selections.append({recipe, option});
    }
    return selections;
}

QList<InventoryItemModel> craftAlchemyTargets(const RecordList<InventoryItemModel>& bag)
{
    QList<InventoryItemModel> targets;
    for (const InventoryItemModel& item : bag) {
        // isEquipment() has to come first, as the next test reads through the item's equipment. A
        // piece with an artisan slot is left out, and so is an entry whose quantity is 0.
        if (item.isEquipment() && item.equipment->artisanSlot.isEmpty() && item.quantity > 0)
            targets.append(item);
    }
    return targets;
}

} // namespace ov
