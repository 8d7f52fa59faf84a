#pragma once

#include "features/game/data/item/record_list.h"
#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// One row of the execution dialog's material list, which is one list: the
// 必要素材 heading, each material line's header (its label, how many are
// chosen of how many it needs), the line's stacks of the bag with their
// counts (or that none is held), and the hint under the lines while they are
// not met.
struct CraftMaterialRow {
    enum class Kind { heading, line, stack, none, hint };
    Kind kind = Kind::heading;
    // The material line it belongs to: its header, its stacks, its notice.
    int position = 0;
    // The line's label; the hint.
    QString text{};
    // The line's need and how many are chosen in all.
    std::int64_t need = 0;
    std::int64_t total = 0;
    // A stack: the line it fills (its step buttons hand it back), the stack
    // as the session's bag holds it (shared, not copied), how many of it are
    // chosen, and whether its − and + may be used now.
    std::shared_ptr<const CraftMaterialModel> material{};
    RecordList<InventoryItemModel>::Record stack{};
    std::int64_t count = 0;
    bool canDecrease = false;
    bool canIncrease = false;

    // The same records are the same; only others are compared.
    friend bool operator==(const CraftMaterialRow& a, const CraftMaterialRow& b);
};

// What a workbench dialog shows: the list of what can be crafted, or (with
// a card) the dialog of one card at its step: the list again, the choice of
// an alchemy target, or the recipe's overview with the materials as the
// player chose them and the start.
struct CraftDialogModel {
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
    // The material list's rows; none before an option is chosen. A change
    // of the bag or of a count reaches these alone.
    KeyedRows<CraftMaterialRow> materials;
    // A craft of this dialog or the session's runs.
    bool busy = false;
    bool canCraft = false;
    std::optional<QString> resultMessage;
    bool resultIsError = false;

    friend bool operator==(const CraftDialogModel&, const CraftDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&CraftDialogModel::materials); }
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
    QWidget* buildCraftMaterialSelectionOnly() const;
    QWidget* buildCraftStartButton(const CraftRecipeModel& recipe) const;

    KitServices m_kit;
    CraftDialogModel m_model;
    CraftDialogActions m_actions;
};

} // namespace ov
