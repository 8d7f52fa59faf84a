#pragma once

#include "features/game/data/item/record_list.h"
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
class GameClient;

// What the buy-back counter shows: the shop, the purse and the bag.
struct ShopBuybackDialogModel {
    ShopModel shop;
    std::optional<CharacterModel> character;
    RecordList<InventoryItemModel> inventoryItems;
    friend bool operator==(const ShopBuybackDialogModel&, const ShopBuybackDialogModel&) = default;
};

// What the counter keeps of its own: the shop it opened with, shown once
// the session has none.
struct ShopBuybackDialogState {
    ShopModel opened;
};

// The model as `client` sees it now.
ShopBuybackDialogModel shopBuybackDialogModel(const GameClient& client, const ShopBuybackDialogState& state);

// What the counter hands back.
struct ShopBuybackDialogActions {
    std::function<void(const ShopProductModel&, const InventoryItemModel&, std::int64_t quantity)> sell;
};

// 買い取り: every bag stack the shop buys, one row each, sold one or ten
// pieces at a press. Built afresh from its model at every change.
class ShopBuybackDialog {
public:
    ShopBuybackDialog(const KitServices& kit, CommandPressGuard& pressGuard, ShopBuybackDialogModel model,
                      ShopBuybackDialogActions actions);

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
    ShopBuybackDialogModel m_model;
    ShopBuybackDialogActions m_actions;
};

} // namespace ov
