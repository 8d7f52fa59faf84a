#pragma once

#include "features/game/data/item/record_list.h"
#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What a workbench dialog shows: the list of what can be crafted, or (with
// a card) the dialog of one card at its step: the list again, the choice of
// an alchemy target, or the recipe's overview with the materials as the
// player chose them and the start.
struct CraftDialogModel {
    // One stack of the bag that may fill a material line (where it lies in
    // the line's bag), and how many of it are chosen.
    struct Stack {
        qsizetype index = 0;
        std::int64_t count = 0;
        bool canDecrease = false;
        bool canIncrease = false;
    };
    // One material line: its name, how many are chosen in all, its stacks.
    // The stacks stay in the session's bag, shared, not copied: the bag may
    // hold thousands of large stacks, and comes anew at every change of it.
    struct Line {
        CraftMaterialModel material;
        QString label;
        std::int64_t total = 0;
        RecordList<InventoryItemModel> bag;
        QList<Stack> stacks;

        const InventoryItemModel& stack(qsizetype at) const { return bag.at(stacks.at(at).index); }
        // Whether the stack at `at` shows as `other`'s at `otherAt` does.
        bool sameStack(qsizetype at, const Line& other, qsizetype otherAt) const;
        // What the line shows: the rest of the bag and where each stack lies
        // in it do not count.
        friend bool operator==(const Line& a, const Line& b);
    };

    // The card of an execution dialog; none for the list.
    std::optional<CraftableSelection> card;
    // The list's is always its option step.
    CraftDialogStep step = CraftDialogStep::option;
    // The option step: the cards.
    QList<CraftableSelection> craftables;
    // The alchemy target step: the pieces the effect may go on.
    QList<InventoryItemModel> alchemyTargets;
    // The materials step: the recipe, none once it is gone.
    std::optional<CraftRecipeModel> recipe;
    // The character's values for the recipe, none without a character.
    std::optional<CraftAbilityValues> abilities;
    std::optional<InventoryItemModel> alchemyTarget;
    std::optional<CraftOptionModel> option;
    // None before an option is chosen.
    std::optional<QList<Line>> materials;
    // The chosen stacks meet every line.
    bool materialsMet = false;
    // A craft of this dialog or the session's runs.
    bool busy = false;
    bool canCraft = false;
    std::optional<QString> resultMessage;
    bool resultIsError = false;

    friend bool operator==(const CraftDialogModel&, const CraftDialogModel&) = default;
};

// The model as `client` sees it now, with the choices `state` keeps.
CraftDialogModel craftDialogModel(const GameClient& client, const CraftDialogState& state);

// What a workbench dialog hands back.
struct CraftDialogActions {
    // The list's only: forgets the session's craft result before a card
    // opens its dialog.
    std::function<void()> clearCraftResult;
    // Opens the execution dialog of a card on top of this one.
    std::function<void(const CraftableSelection&)> showExecution;
    // The piece an alchemy effect goes on.
    std::function<void(const InventoryItemModel&)> chooseAlchemyTarget;
    // One more (`change` +1) or one fewer (-1) of `stack` in the material
    // line at `position`.
    std::function<void(int position, const CraftMaterialModel& line, const InventoryItemModel& stack, int change)>
        changeMaterial;
    // クラフトする.
    std::function<void(const CraftRecipeModel&)> start;
};

// The workbench's two dialogs, built from one model: the list of what can
// be crafted, and (with a card) the dialog of one card, which chooses an
// alchemy target, shows the recipe's overview and lets the player pick the
// materials and start.
class CraftDialog {
public:
    CraftDialog(const KitServices& kit, CraftDialogModel model, CraftDialogActions actions);

    // "craft-execution-dialog-<recipe>-<option>" (or "-alchemy"); the list's
    // "craft-dialog-content".
    QString contentKey() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr int kBodyWidth = 960;
    static constexpr int kListBodyHeight = 600;
    static constexpr int kColumnsHeight = 560;

private:
    QWidget* buildSelectionList() const;
    QWidget* buildCraftableCard(const CraftableSelection& selection) const;
    QWidget* buildAlchemyEquipmentSelection() const;
    QWidget* buildCraftExecutionContent() const;
    QWidget* buildCraftExecutionOverview(const CraftRecipeModel& recipe) const;
    QWidget* buildCraftMaterialSelectionOnly(const CraftRecipeModel& recipe) const;
    QWidget* buildMaterialField(int position, const CraftDialogModel::Line& line) const;
    QWidget* buildMaterialStackList(int position, const CraftDialogModel::Line& line) const;
    QWidget* buildMaterialQuantityRow(int position, const CraftMaterialModel& material, const InventoryItemModel& stack,
                                      const CraftDialogModel::Stack& entry, bool live) const;
    QWidget* buildCraftStartButton(const CraftRecipeModel& recipe) const;

    KitServices m_kit;
    CraftDialogModel m_model;
    CraftDialogActions m_actions;
};

} // namespace ov
