#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class DialogHeading;
class FramedDialog;
class GameClient;

// What the repair counter shows: the shop and its fee, the equipment it
// repairs and the purse.
struct EquipmentRepairDialogModel {
    ShopModel shop;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> items;
    friend bool operator==(const EquipmentRepairDialogModel&, const EquipmentRepairDialogModel&) = default;
};

// What the counter keeps of its own: the shop it opened with, shown once
// the session has none.
struct EquipmentRepairDialogState {
    ShopModel opened;
};

// The model as `client` sees it now.
EquipmentRepairDialogModel equipmentRepairDialogModel(const GameClient& client,
                                                      const EquipmentRepairDialogState& state);

// What the counter hands back.
struct EquipmentRepairDialogActions {
    std::function<void(const QString& equipmentId)> repair;
};

// 装備を直す: the bag's equipment and every worn piece, each with its
// durability, repairs left and cost, repaired for silver at a press. Built
// afresh from its model at every change.
class EquipmentRepairDialog {
public:
    EquipmentRepairDialog(const KitServices& kit, CommandPressGuard& pressGuard, EquipmentRepairDialogModel model,
                          EquipmentRepairDialogActions actions);

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kWidth = 960;
    static constexpr double kMaxWidth = 1040;
    static constexpr int kContentWidth = 912;
    static constexpr int kContentHeight = 518;

private:
    QWidget* buildRepairRow(const InventoryItemModel& item) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    EquipmentRepairDialogModel m_model;
    EquipmentRepairDialogActions m_actions;
};

} // namespace ov
