#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>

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

// One stack of the list shown, as its card shows it.
struct StorageRow {
    RecordList<InventoryItemModel>::Record stack;
    StorageCardState card;
    bool depositing = false;
    // The same record is the same stack; only another one is compared.
    friend bool operator==(const StorageRow& a, const StorageRow& b)
    {
        return a.card == b.card && a.depositing == b.depositing && (a.stack == b.stack || *a.stack == *b.stack);
    }
};

// What the storage counter shows: whether it is open, the purse and the
// storage's use, the tab chosen and the stacks of that tab, each with the
// quantity chosen for it.
struct BankStorageDialogModel {
    bool isBank = false;
    bool known = false; // the bank's state has come
    bool storageOpened = false;
    std::int64_t onHand = 0;
    std::int64_t storageUsedItems = 0;
    std::int64_t storageCapacity = 0;
    int selectedTab = 0; // 0 the bag, 1 the storage
    // In catalogue order.
    KeyedRows<StorageRow> stacks;
    friend bool operator==(const BankStorageDialogModel&, const BankStorageDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&BankStorageDialogModel::stacks); }
};

// What the counter keeps of its own while it is open: the tab shown and the
// quantity chosen for each stack, and the stacks last worked out, kept while
// what they are worked out from stays (most changes of the session touch
// neither the bag nor the storage).
struct BankStorageDialogState {
    int selectedTab = 0;
    QHash<QString, std::int64_t> chosenQuantities;
    struct Worked;
    mutable std::shared_ptr<const Worked> worked;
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
// on two tabs, each stack moved in the chosen quantity. The stacks of the
// tab shown are a keyed list: a change of them alone goes to it, which makes
// again only the cards in view whose stack changed.
class BankStorageDialog {
public:
    BankStorageDialog(const KitServices& kit, CommandPressGuard& pressGuard, BankStorageDialogModel model,
                      BankStorageDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1088;
    static constexpr int kContentWidth = 1040;
    static constexpr int kOpenedHeight = 518;
    static constexpr std::int64_t kOpeningFee = 1000;

private:
    QWidget* buildClosedContent() const;
    QWidget* buildOpenedContent() const;
    QWidget* buildStorageItemList() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BankStorageDialogModel m_model;
    BankStorageDialogActions m_actions;
};

} // namespace ov
