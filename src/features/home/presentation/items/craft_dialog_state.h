#pragma once

#include "features/home/presentation/items/craft_rules.h"
#include "features/home/presentation/items/material_selection.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ov {

class GameClient;

enum class CraftDialogStep { option, alchemyEquipment, materials };

// Starts a craft: the recipe, the chosen stacks, the option id (none for an
// alchemy effect) and the piece receiving the effect (none for an item).
// True when the session took it (a craft now runs).
using CraftSubmit = std::function<bool(const CraftRecipeModel& recipe, const QList<ItemQuantityModel>& materialItems,
                                       const std::optional<QString>& optionId,
                                       const std::optional<QString>& targetEquipmentInstanceId)>;

// What of the session the player's choices follow, taken afresh from it
// each time.
struct CraftDialogInputs {
    // What the workbench offers.
    QList<CraftRecipeModel> recipes;
    RecordList<InventoryItemModel> inventoryItems;
    bool isCrafting = false;
    std::int64_t craftResultVersion = 0;
    // Raised by the session at every replacement of its bag.
    std::int64_t inventoryGeneration = 0;
};

// The inputs as `client` holds them now.
CraftDialogInputs craftDialogInputs(const GameClient& client);

// What one workbench dialog keeps while it is open: the card it was opened
// for (none for the list), the session's craft result then, and the
// player's choices with the rules that keep them in step with the session.
class CraftDialogState {
public:
    // The list (no card), or the execution dialog of `card`, which starts
    // at the card: an item card with the default counts of its option, an
    // alchemy card with the choice of equipment. `resultMessage`: the
    // session's craft result message now, which is not the new dialog's.
    explicit CraftDialogState(const CraftDialogInputs& inputs, std::optional<CraftableSelection> card = std::nullopt,
                              std::optional<QString> resultMessage = std::nullopt);

    // Brings the choices up to date with the session: a new craft result
    // ends the wait and refills the counts (once more at the next bag), and
    // a recipe, option or target that is gone sends the dialog back a step.
    // The same inputs again change nothing.
    void update(const CraftDialogInputs& inputs);

    const std::optional<CraftableSelection>& card() const { return m_card; }
    // Whether the session's craft result is one that came after an execution
    // dialog opened (the list shows any).
    bool isOwnResult(std::int64_t version, const std::optional<QString>& message) const;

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

    // The execution dialog's material rows as the model last worked them
    // out, with what they came from: kept while that stays (most changes of
    // the session touch neither the bag nor the counts). The model's own.
    struct WorkedMaterials;
    const std::shared_ptr<const WorkedMaterials>& workedMaterials() const { return m_workedMaterials; }
    void keepWorkedMaterials(std::shared_ptr<const WorkedMaterials> worked) const
    {
        m_workedMaterials = std::move(worked);
    }

private:
    void emptyChoicesFrom(CraftDialogStep step);

    std::optional<CraftableSelection> m_card;
    std::int64_t m_resultVersionAtOpening = 0;
    std::optional<QString> m_resultMessageAtOpening;
    CraftDialogStep m_step = CraftDialogStep::option;
    std::optional<QString> m_selectedRecipeId;
    std::optional<QString> m_selectedOptionId;
    std::optional<QString> m_selectedAlchemyTargetInstanceId;
    MaterialSelection m_materialSelections;
    bool m_submitting = false;
    bool m_resetSelectionsOnInventoryChange = false;
    std::int64_t m_lastCraftEventVersion = 0;
    std::int64_t m_lastInventoryGeneration = 0;
    mutable std::shared_ptr<const WorkedMaterials> m_workedMaterials;
};

} // namespace ov
