/*
 * Turns recipe JSON into records and works out what a recipe offers for crafting. Options are
 * parsed and filtered first, because whether a valid one remains decides where the recipe's result
 * comes from. The same filtered list later decides whether availableCraftOptions() returns the
 * options, nothing, or one row built from the recipe. Some keys are read and their values dropped,
 * so that their kinds are still checked.
 */
#include "features/game/data/craft/craft_recipe_model.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

bool isValidOption(const CraftOptionModel& option)
{
    // An option needs an id, a result item, a positive quantity and at least one material. Names
    // and descriptions may be empty, and the materials themselves are not examined.
    return !option.id.isEmpty() && !option.itemId.isEmpty() && option.quantity > 0 && !option.materials.isEmpty();
}

QList<CraftOptionModel> readValidOptions(const Json& object)
{
    QList<CraftOptionModel> options = json::readObjectList(object, "craft_options", CraftOptionModel::fromJson);
    // Dropping invalid options here lets callers take first() or test isEmpty() without checking
    // again. Given option A with quantity 0 and option B with quantity 2, only B stays and the
    // recipe's result is B's, in quantity 2.
    options.removeIf([](const CraftOptionModel& option) { return !isValidOption(option); });
    return options;
}

// Values the client does not keep but whose kind still decides whether the
// recipe reads.
void checkUnkeptKeys(const Json& object)
{
    json::readInteger(object, "craft_time_ms");
    json::readInteger(object, "base_success_rate");
    json::readReal(object, "material_preservation_rate");
    // The returned list is dropped; the call matters for running CraftEffectOptionModel::fromJson
    // on the entries.
    json::readObjectList(object, "effect_options", CraftEffectOptionModel::fromJson);
}

} // namespace

CraftOptionModel CraftOptionModel::fromJson(const Json& object)
{
    return {
        .id = json::readText(object, "id"),
        .itemId = json::readText(object, "item_id"),
        .itemName = json::readText(object, "item_name"),
        .itemDescription = json::readText(object, "item_description"),
        .quantity = json::readTruncated(object, "quantity"),
        .materials = json::readObjectList(object, "materials", CraftMaterialModel::fromJson),
    };
}

CraftAlchemyEffectModel CraftAlchemyEffectModel::fromJson(const Json& object)
{
    // The id and kind are read only to check them; neither has a field here.
    json::readText(object, "id");
    json::readText(object, "kind");
    return {
        .name = json::readText(object, "name"),
        .power = json::readTruncated(object, "power"),
        .durationTurns = json::readTruncated(object, "duration_turns"),
    };
}

CraftEffectOptionModel CraftEffectOptionModel::fromJson(const Json& object)
{
    json::readText(object, "id");
    json::readText(object, "name");
    json::readText(object, "kind");
    json::readInteger(object, "power");
    json::readInteger(object, "required_alchemy");
    json::readReal(object, "duration_turns");
    return {};
}

CraftRecipeModel CraftRecipeModel::fromJson(const Json& object)
{
    CraftRecipeModel recipe;
    recipe.id = json::readText(object, "id");
    recipe.name = json::readText(object, "name");
    recipe.description = json::readText(object, "description");
    // Must come before the result fields, which depend on whether this list is empty.
    recipe.craftOptions = readValidOptions(object);
    if (!recipe.craftOptions.isEmpty()) {
        // The result keys are then not read at all, so a wrong kind there is harmless.
        const CraftOptionModel& first = recipe.craftOptions.first();
        // The reference points into recipe.craftOptions, so that list must not change while these
        // fields are copied.
        recipe.resultItemId = first.itemId;
        recipe.resultItemName = first.itemName;
        recipe.resultItemDescription = first.itemDescription;
        recipe.resultQuantity = first.quantity;
    } else {
        recipe.resultItemId = json::readText(object, "result_item_id");
        recipe.resultItemName = json::readText(object, "result_item_name");
        recipe.resultItemDescription = json::readText(object, "result_item_description");
        recipe.resultQuantity = json::readTruncated(object, "result_quantity");
    }
    // The recipe's own materials are kept even when options exist, but availableCraftOptions()
    // uses them only when there are none.
    recipe.materials = json::readObjectList(object, "materials", CraftMaterialModel::fromJson);
    recipe.difficulty = json::readTruncated(object, "difficulty");
    recipe.craftExperience = json::readTruncated(object, "craft_experience");
    recipe.category = json::readText(object, "category");
    recipe.discipline = json::readText(object, "discipline");
    recipe.recipeType = json::readText(object, "recipe_type");
    // Tolerant of kind: only an object is an effect.
    if (const Json* effect = json::find(object, "alchemy_effect"); effect && effect->is_object())
        recipe.alchemyEffect = CraftAlchemyEffectModel::fromJson(*effect);
    // Takes the whole recipe object, not the value of one key.
    recipe.requirements = EquipmentRequirementsModel::readFrom(object);
    checkUnkeptKeys(object);
    return recipe;
}

QList<CraftOptionModel> CraftRecipeModel::availableCraftOptions() const
{
    if (!craftOptions.isEmpty())
        return craftOptions;
    // Tested after the options, so an equipment effect that has valid options still offers them.
    // Only without options does it offer nothing, instead of a row made from its result fields.
    if (isAlchemyEffect())
        return {};
    // Not checked for validity: a recipe without a result still shows one row.
    return {CraftOptionModel{
        .id = resultItemId,
        .itemId = resultItemId,
        .itemName = resultItemName,
        .itemDescription = resultItemDescription,
        .quantity = resultQuantity,
        .materials = materials,
    }};
}

bool CraftRecipeModel::isAlchemy() const
{
    // Either field is enough, and the comparison is exact, including case.
    return category == u"alchemy" || recipeType == u"alchemy";
}

bool CraftRecipeModel::isAlchemyEffect() const
{
    // An alchemy effect on a recipe that is not alchemy does not count, nor does the discipline
    // alone.
    return isAlchemy() && (discipline == u"equipment_effect" || alchemyEffect.has_value());
}

} // namespace ov
