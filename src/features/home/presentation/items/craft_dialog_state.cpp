/*
 * Keeps the choices of one workbench dialog and checks them against snapshots of the client.
 * craftDialogInputs takes the snapshot, the constructor sets the first step and default materials
 * from the card, and update carries the choices over to each newer snapshot. The choices are held
 * as ids and looked up again in the snapshot at hand, so a recipe, option or piece that is gone
 * comes back as nullopt. submitCraft hands the looked-up materials to a callback, and the result
 * comes back later as a changed craftResultVersion in update.
 */
#include "features/home/presentation/items/craft_dialog_state.h"

#include "features/game/application/game_client.h"

#include <algorithm>
#include <utility>

namespace ov {

CraftDialogInputs craftDialogInputs(const GameClient& client)
{
    CraftDialogInputs inputs;
    inputs.recipes = availableCraftRecipes(client.craftRecipes(), client.inventoryItems(), client.character());
    inputs.inventoryItems = client.inventoryItems();
    inputs.isCrafting = client.isCrafting();
    inputs.craftResultVersion = client.craftResultVersion();
    inputs.inventoryGeneration = client.inventoryGeneration();
    return inputs;
}

// The versions of the opening snapshot are stored as already seen, so a first update with the same
// numbers resets nothing. The result version and message are also kept for isOwnResult, to tell an
// older result from a new one.
CraftDialogState::CraftDialogState(const CraftDialogInputs& inputs, std::optional<CraftableSelection> card,
                                   std::optional<QString> resultMessage)
    : m_card(std::move(card)), m_resultVersionAtOpening(inputs.craftResultVersion),
      m_resultMessageAtOpening(std::move(resultMessage)), m_lastCraftEventVersion(inputs.craftResultVersion),
      m_lastInventoryGeneration(inputs.inventoryGeneration)
{
    if (!m_card)
        return;
    const CraftableSelection& selection = *m_card;
    m_selectedRecipeId = selection.recipe.id;
    // A card without an option starts with the choice of a piece; its default materials are set
    // only in selectAlchemyTarget.
    if (!selection.option) {
        m_step = CraftDialogStep::alchemyEquipment;
        return;
    }
    m_selectedOptionId = selection.option->id;
    m_materialSelections.setDefaultMaterialSelectionsFor(selection.option->materials, inputs.inventoryItems);
    m_step = CraftDialogStep::materials;
}

// Results are handled before the choices are checked, so a step set to materials by a result can
// still be taken back when the recipe, piece or option is gone.
void CraftDialogState::update(const CraftDialogInputs& inputs)
{
    // Compared and stored on each call, so a bag change counts as new in one update only.
    const bool bagReplaced = inputs.inventoryGeneration != m_lastInventoryGeneration;
    m_lastInventoryGeneration = inputs.inventoryGeneration;

    bool newResult = false;
    if (inputs.craftResultVersion != m_lastCraftEventVersion) {
        m_lastCraftEventVersion = inputs.craftResultVersion;
        // Only the answer to this dialog's own craft takes it back to its
        // materials: another dialog's result must not push a dialog still
        // choosing its target there (with nothing chosen it could never
        // leave).
        const bool ownCraft = std::exchange(m_submitting, false);
        // The result and the changed bag may arrive in different updates, so this stays set until
        // a bag change has been seen.
        m_resetSelectionsOnInventoryChange = true;
        newResult = true;
        if (m_card && ownCraft)
            m_step = CraftDialogStep::materials;
    }
    // If the result version goes from 3 to 4 while the generation stays 7, the defaults are set
    // now from the bag at hand and once more when the generation becomes 8. If both change
    // together, one reset does. A bag change with no result before it leaves the player's counts
    // alone.
    if (m_resetSelectionsOnInventoryChange && bagReplaced) {
        m_resetSelectionsOnInventoryChange = false;
        resetMaterialSelectionsForSelectedRecipe(inputs);
    } else if (newResult) {
        resetMaterialSelectionsForSelectedRecipe(inputs);
    }

    if (!m_selectedRecipeId)
        return;
    const std::optional<CraftRecipeModel> recipe = recipeById(inputs);
    if (!recipe) {
        // With the id gone, later updates return early and recipeById finds nothing, even if the
        // recipe becomes available again.
        m_selectedRecipeId.reset();
        emptyChoicesFrom(CraftDialogStep::option);
        return;
    }
    if (recipe->isAlchemyEffect()) {
        // Checked only once a piece is chosen; before that the dialog simply stays at its step.
        if (m_selectedAlchemyTargetInstanceId && !selectedAlchemyTarget(inputs))
            emptyChoicesFrom(CraftDialogStep::alchemyEquipment);
        return;
    }
    if (m_selectedOptionId && !selectedOption(*recipe))
        emptyChoicesFrom(CraftDialogStep::option);
}

// A dialog without a card accepts any result. One with a card accepts it only if the version or
// the message differs from what was there at opening.
bool CraftDialogState::isOwnResult(std::int64_t version, const std::optional<QString>& message) const
{
    return !m_card || version != m_resultVersionAtOpening || message != m_resultMessageAtOpening;
}

// Goes back to `step` and drops what was chosen from there on. The option goes only for the option
// step, while the piece and the material counts always depend on what is dropped.
void CraftDialogState::emptyChoicesFrom(CraftDialogStep step)
{
    if (step == CraftDialogStep::option)
        m_selectedOptionId.reset();
    m_selectedAlchemyTargetInstanceId.reset();
    m_materialSelections.clear();
    m_step = step;
}

std::optional<CraftRecipeModel> CraftDialogState::recipeById(const CraftDialogInputs& inputs) const
{
    if (!m_selectedRecipeId)
        return std::nullopt;
    for (const CraftRecipeModel& recipe : inputs.recipes) {
        if (recipe.id == *m_selectedRecipeId)
            return recipe;
    }
    return std::nullopt;
}

std::optional<CraftOptionModel> CraftDialogState::selectedOption(const CraftRecipeModel& recipe) const
{
    if (!m_selectedOptionId)
        return std::nullopt;
    for (const CraftOptionModel& option : recipe.availableCraftOptions()) {
        if (option.id == *m_selectedOptionId)
            return option;
    }
    return std::nullopt;
}

std::optional<InventoryItemModel> CraftDialogState::selectedAlchemyTarget(const CraftDialogInputs& inputs) const
{
    if (!m_selectedAlchemyTargetInstanceId)
        return std::nullopt;
    for (const InventoryItemModel& item : craftAlchemyTargets(inputs.inventoryItems)) {
        if (item.instanceId == *m_selectedAlchemyTargetInstanceId)
            return item;
    }
    return std::nullopt;
}

// An alchemy effect has its materials on the recipe itself, other recipes on the chosen option.
// nullopt means no option is chosen yet, which is not the same as an empty list.
std::optional<QList<CraftMaterialModel>> CraftDialogState::materialLines(const CraftRecipeModel& recipe) const
{
    if (recipe.isAlchemyEffect())
        return recipe.materials;
    if (const std::optional<CraftOptionModel> option = selectedOption(recipe))
        return option->materials;
    return std::nullopt;
}

void CraftDialogState::resetMaterialSelectionsForSelectedRecipe(const CraftDialogInputs& inputs)
{
    // Cleared first, so no old counts remain when the recipe or its lines are not found.
    m_materialSelections.clear();
    const std::optional<CraftRecipeModel> recipe = recipeById(inputs);
    if (!recipe)
        return;
    if (const std::optional<QList<CraftMaterialModel>> lines = materialLines(*recipe))
        m_materialSelections.setDefaultMaterialSelectionsFor(*lines, inputs.inventoryItems);
}

bool CraftDialogState::selectAlchemyTarget(const CraftDialogInputs& inputs, const InventoryItemModel& item)
{
    const std::optional<CraftRecipeModel> recipe = recipeById(inputs);
    if (!recipe || !recipe->isAlchemyEffect())
        return false;
    m_selectedAlchemyTargetInstanceId = item.instanceId;
    m_materialSelections.setDefaultMaterialSelectionsFor(recipe->materials, inputs.inventoryItems);
    m_step = CraftDialogStep::materials;
    return true;
}

std::optional<QList<ItemQuantityModel>> CraftDialogState::selectedMaterials(const CraftDialogInputs& inputs,
                                                                            const CraftRecipeModel& recipe) const
{
    const std::optional<QList<CraftMaterialModel>> lines = materialLines(recipe);
    if (!lines)
        return std::nullopt;
    return m_materialSelections.selectedMaterialsFor(*lines, inputs.inventoryItems);
}

// The piece is looked up in the bag again, so a stored id alone is not enough for an alchemy
// effect.
bool CraftDialogState::canCraft(const CraftDialogInputs& inputs, const CraftRecipeModel& recipe) const
{
    if (isBusy(inputs) || !selectedMaterials(inputs, recipe))
        return false;
    return !recipe.isAlchemyEffect() || selectedAlchemyTarget(inputs).has_value();
}

void CraftDialogState::submitCraft(const CraftDialogInputs& inputs, const CraftRecipeModel& recipe,
                                   const CraftSubmit& submit)
{
    const std::optional<QList<ItemQuantityModel>> materials = selectedMaterials(inputs, recipe);
    if (!canCraft(inputs, recipe) || !materials || !submit)
        return;
    // Set before the call, so that a result reaching update while `submit` still runs counts as
    // this dialog's own.
    m_submitting = true;
    const bool alchemy = recipe.isAlchemyEffect();
    // Only one of the two ids is passed: the piece for an alchemy effect, the option otherwise.
    const bool taken = submit(recipe, *materials, alchemy ? std::nullopt : m_selectedOptionId,
                              alchemy ? m_selectedAlchemyTargetInstanceId : std::nullopt);
    // Refused before anything was sent: no result will ever end the wait.
    if (!taken)
        m_submitting = false;
}

} // namespace ov
