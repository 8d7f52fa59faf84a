#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class DialogHeading;
class FramedDialog;

// 買い取り: every bag stack the shop buys, one row each, sold one or ten
// pieces at a press. Built afresh from the client at every change.
class ShopBuybackDialog {
public:
    ShopBuybackDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    ShopModel shop;
    std::optional<CharacterModel> character;
    QList<InventoryItemModel> inventoryItems;
    std::function<void(const ShopProductModel&, const InventoryItemModel&, std::int64_t quantity)> onSell;
    std::function<void()> onClose;

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1040;
    static constexpr int kContentWidth = 960;
    static constexpr int kContentHeight = 518;

private:
    QWidget* buildBuybackRow(const ShopProductModel& product, const InventoryItemModel& item) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
};

} // namespace ov
