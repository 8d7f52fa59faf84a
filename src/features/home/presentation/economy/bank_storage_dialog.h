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

// One storage card's figures.
struct StorageCardState {
    bool equipped = false;
    bool worn = false;
    std::int64_t most = 0;
    std::int64_t chosen = 0;
    bool movable = false;
};

// アイテム預り所: opening the storage, then the bag and the stored stacks
// on two tabs, each stack moved in the chosen quantity. Built afresh from
// the client at every change; the tab and the chosen quantities are the
// opener's to keep.
class BankStorageDialog {
public:
    BankStorageDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    bool isBank = false;
    std::optional<BankStateModel> bank;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> inventoryItems;
    int selectedTab = 0; // 0 the bag, 1 the storage
    QHash<QString, std::int64_t> chosenQuantities;

    std::function<void(int)> onTabChanged;
    std::function<void(const QString& instanceId, std::int64_t quantity)> onChoose;
    std::function<void()> onOpenStorage;
    std::function<void(const InventoryItemModel&, std::int64_t)> onDeposit;
    std::function<void(const InventoryItemModel&, std::int64_t)> onWithdraw;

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
    QWidget* buildStorageItemCard(const InventoryItemModel& item, bool depositing) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
};

} // namespace ov
