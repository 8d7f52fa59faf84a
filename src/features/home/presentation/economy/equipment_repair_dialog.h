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

// 装備を直す: the bag's equipment and every worn piece, each with its
// durability, repairs left and cost, repaired for silver at a press. Built
// afresh from the client at every change.
class EquipmentRepairDialog {
public:
    EquipmentRepairDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    ShopModel shop;
    QList<InventoryItemModel> items;
    std::optional<CharacterModel> character;
    std::function<void(const QString& equipmentId)> onRepair;
    std::function<void()> onClose;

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
};

} // namespace ov
