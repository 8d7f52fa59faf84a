#pragma once

#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/kit/kit_services.h"

#include <functional>
#include <memory>

class QWidget;

namespace ov {

class FramedDialog;

// The workbench's two dialogs, built from one value: the list of what can
// be crafted, and (executionMode) the dialog of one card, which chooses an
// alchemy target, shows the recipe's overview and lets the player pick the
// materials and start.
//
// A plain value made afresh from the session at every build; the player's
// choices live in the CraftDialogState of the dialog that is open, and the
// page's operations come in as callbacks that reach it through a guard.
class CraftDialog {
public:
    CraftDialog(const KitServices& kit, CraftDialogInputs inputs);

    const CraftDialogInputs& inputs() const { return m_inputs; }

    // The list's only: forgets the session's craft result before a card
    // opens its dialog.
    std::function<void()> onClearCraftResult;
    CraftSubmit onSubmit;
    // Opens the execution dialog of a card on top of this one.
    std::function<void(const CraftableSelection&)> onShowExecution;
    // The player changed a choice: the dialog is built again.
    std::function<void()> onRebuild;

    // "craft-execution-dialog-<recipe>-<option>" (or "-alchemy"); the list's
    // "craft-dialog-content".
    QString contentKey() const;
    QWidget* buildContent(const std::shared_ptr<CraftDialogState>& state) const;
    FramedDialog* build(const std::shared_ptr<CraftDialogState>& state) const;

    static constexpr int kBodyWidth = 960;
    static constexpr int kListBodyHeight = 600;
    static constexpr int kColumnsHeight = 560;

private:
    QWidget* buildSelectionList() const;
    QWidget* buildCraftableCard(const CraftableSelection& selection) const;
    QWidget* buildAlchemyEquipmentSelection(const std::shared_ptr<CraftDialogState>& state) const;
    QWidget* buildCraftExecutionContent(const std::shared_ptr<CraftDialogState>& state) const;
    QWidget* buildCraftExecutionOverview(const CraftDialogState& state, const CraftRecipeModel& recipe) const;
    QWidget* buildCraftMaterialSelectionOnly(const std::shared_ptr<CraftDialogState>& state,
                                             const CraftRecipeModel& recipe) const;
    QWidget* buildMaterialField(const std::shared_ptr<CraftDialogState>& state, int position,
                                const CraftMaterialModel& line) const;
    QWidget* buildMaterialQuantityRow(const std::shared_ptr<CraftDialogState>& state, int position,
                                      const CraftMaterialModel& line, const InventoryItemModel& stack) const;
    QWidget* buildCraftStartButton(const std::shared_ptr<CraftDialogState>& state,
                                   const CraftRecipeModel& recipe) const;

    KitServices m_kit;
    CraftDialogInputs m_inputs;
};

} // namespace ov
