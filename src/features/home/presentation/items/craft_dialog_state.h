#pragma once

#include "features/home/presentation/items/craft_rules.h"
#include "features/home/presentation/items/material_selection.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ov {

enum class CraftDialogStep { option, alchemyEquipment, materials };

// Starts a craft: the recipe, the chosen stacks, the option id (none for an
// alchemy effect) and the piece receiving the effect (none for an item).
// True when the session took it (a craft now runs).
using CraftSubmit = std::function<bool(const CraftRecipeModel& recipe, const QList<ItemQuantityModel>& materialItems,
                                       const std::optional<QString>& optionId,
                                       const std::optional<QString>& targetEquipmentInstanceId)>;

// What one build of a workbench dialog shows, taken afresh from the session
// each time.
struct CraftDialogInputs {
    QList<CraftRecipeModel> recipes;
    QList<InventoryItemModel> inventoryItems;
    std::optional<CharacterModel> character;
    bool isCrafting = false;
    std::int64_t craftResultVersion = 0;
    std::optional<QString> craftResultMessage;
    bool craftResultIsError = false;
    std::optional<CraftableSelection> initialSelection;
    bool executionMode = false;
    // Raised by the session at every replacement of its bag.
    std::int64_t inventoryGeneration = 0;

    friend bool operator==(const CraftDialogInputs&, const CraftDialogInputs&) = default;
};

// The player's choices while one workbench dialog is open, and the rules
// that keep them in step with the session.
class CraftDialogState {
public:
    // An execution dialog starts at its card: an item card with the default
    // counts of its option, an alchemy card with the choice of equipment.
    explicit CraftDialogState(const CraftDialogInputs& inputs);

    // Brings the choices up to date with a new build's inputs: a new craft
    // result ends the wait and refills the counts (once more at the next
    // bag), and a recipe, option or target that is gone sends the dialog
    // back a step.
    void update(const CraftDialogInputs& inputs);

    std::optional<CraftRecipeModel> recipeById(const CraftDialogInputs& inputs) const;
    std::optional<CraftOptionModel> selectedOption(const CraftRecipeModel& recipe) const;
    std::optional<InventoryItemModel> selectedAlchemyTarget(const CraftDialogInputs& inputs) const;
    // The material lines of the recipe as chosen: an alchemy effect's own,
    // else the selected option's (none without one).
    std::optional<QList<CraftMaterialModel>> materialLines(const CraftRecipeModel& recipe) const;

    void resetMaterialSelectionsForSelectedRecipe(const CraftDialogInputs& inputs);
    // The piece that receives the effect; false when the dialog's recipe is
    // not an alchemy effect.
    bool selectAlchemyTarget(const CraftDialogInputs& inputs, const InventoryItemModel& item);

    std::optional<QList<ItemQuantityModel>> selectedMaterials(const CraftDialogInputs& inputs,
                                                              const CraftRecipeModel& recipe) const;
    bool isBusy(const CraftDialogInputs& inputs) const { return m_submitting || inputs.isCrafting; }
    bool canCraft(const CraftDialogInputs& inputs, const CraftRecipeModel& recipe) const;
    // Checks again, then hands the craft to `submit`. A start the session
    // refused without sending leaves the dialog live again.
    void submitCraft(const CraftDialogInputs& inputs, const CraftRecipeModel& recipe, const CraftSubmit& submit);

    CraftDialogStep step() const { return m_step; }
    const std::optional<QString>& selectedRecipeId() const { return m_selectedRecipeId; }
    const std::optional<QString>& selectedOptionId() const { return m_selectedOptionId; }
    const std::optional<QString>& selectedAlchemyTargetInstanceId() const { return m_selectedAlchemyTargetInstanceId; }
    MaterialSelection& materialSelections() { return m_materialSelections; }
    const MaterialSelection& materialSelections() const { return m_materialSelections; }
    bool submitting() const { return m_submitting; }

private:
    void emptyChoicesFrom(CraftDialogStep step);

    CraftDialogStep m_step = CraftDialogStep::option;
    std::optional<QString> m_selectedRecipeId;
    std::optional<QString> m_selectedOptionId;
    std::optional<QString> m_selectedAlchemyTargetInstanceId;
    MaterialSelection m_materialSelections;
    bool m_submitting = false;
    bool m_resetSelectionsOnInventoryChange = false;
    std::int64_t m_lastCraftEventVersion = 0;
    std::int64_t m_lastInventoryGeneration = 0;
};

} // namespace ov
