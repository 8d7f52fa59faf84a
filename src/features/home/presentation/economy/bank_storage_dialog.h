#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;

// One storage card's figures.
struct StorageCardState {
    bool equipped = false;
    bool worn = false;
    std::int64_t most = 0;
    std::int64_t chosen = 0;
    bool movable = false;
    friend bool operator==(const StorageCardState&, const StorageCardState&) = default;
};

// What the storage counter shows: the bank, the purse, the bag, and the
// tab and quantities the player chose.
struct BankStorageDialogModel {
    bool isBank = false;
    std::optional<BankStateModel> bank;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> inventoryItems;
    int selectedTab = 0; // 0 the bag, 1 the storage
    QHash<QString, std::int64_t> chosenQuantities;
    friend bool operator==(const BankStorageDialogModel&, const BankStorageDialogModel&) = default;
};

// What the counter keeps of its own while it is open: the tab shown and the
// quantity chosen for each stack.
struct BankStorageDialogState {
    int selectedTab = 0;
    QHash<QString, std::int64_t> chosenQuantities;
};

// The model as `client` sees it now.
BankStorageDialogModel bankStorageDialogModel(const GameClient& client, const BankStorageDialogState& state);

// What the counter hands back.
struct BankStorageDialogActions {
    std::function<void(int)> chooseTab;
    std::function<void(const QString& instanceId, std::int64_t quantity)> choose;
    std::function<void()> openStorage;
    std::function<void(const InventoryItemModel&, std::int64_t)> deposit;
    std::function<void(const InventoryItemModel&, std::int64_t)> withdraw;
};

// アイテム預り所: opening the storage, then the bag and the stored stacks
// on two tabs, each stack moved in the chosen quantity. Built afresh from
// its model at every change; the list of the tab shown makes the cards in
// view only and stays on screen through a rebuild, making again only the
// cards whose row changed (LazyCardList).
class BankStorageDialog {
public:
    BankStorageDialog(const KitServices& kit, CommandPressGuard& pressGuard, BankStorageDialogModel model,
                      BankStorageDialogActions actions);

    StorageCardState cardState(const InventoryItemModel& item, bool depositing) const;

    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1088;
    static constexpr int kContentWidth = 1040;
    static constexpr int kOpenedHeight = 518;
    static constexpr std::int64_t kOpeningFee = 1000;

private:
    QWidget* buildClosedContent() const;
    QWidget* buildOpenedContent() const;
    QWidget* buildStorageItemList(const QList<InventoryItemModel>& items, bool depositing) const;
    QWidget* buildStorageItemCard(const InventoryItemModel& item, const StorageCardState& state, bool depositing) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BankStorageDialogModel m_model;
    BankStorageDialogActions m_actions;
};

} // namespace ov
