#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;

// A listing's seller, pieces and price at 20 with their keys, and under them
// the status line of a listed piece; `button` (none in the listing editor)
// closes the tile. In a box with a rounded outline keyed `key`.
QWidget* buildBazaarListingTile(const BazaarListingModel& listing, const QString& key, QWidget* button = nullptr);

// One item of the market: its details from the representative it opened
// with, and the live listings of the item with 購入, or 取り消し for the
// player's own.
class BazaarProductDialog {
public:
    BazaarProductDialog(const KitServices& kit, CommandPressGuard& pressGuard, BazaarListingModel listing);

    QList<BazaarListingModel> listings;
    std::optional<QString> currentPlayerId;
    std::function<void(const BazaarListingModel&)> onPurchase;
    std::function<void(const BazaarListingModel&)> onCancelListing;
    std::function<void()> onShowHistory;

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildProductDetails() const;
    QWidget* buildListings() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BazaarListingModel m_listing;
};

// The purchase question, fixed at opening.
ConfirmationOptions bazaarPurchaseConfirmation(const BazaarListingModel& listing);

// "<name>を出品": the item's current listings and the form (quantity and the
// price of the whole listing, both set digit by digit). The form is the
// opener's and outlasts every rebuild.
class BazaarListingEditorDialog {
public:
    BazaarListingEditorDialog(const KitServices& kit, InventoryItemModel stack);

    QList<BazaarListingModel> listings;
    std::int64_t quantity = 1;
    std::int64_t priceSilver = 1;
    std::int64_t maxQuantity = 1;
    std::function<void(std::int64_t)> onQuantityChanged;
    std::function<void(std::int64_t)> onPriceChanged;
    std::function<void()> onShowHistory;

    // Answers true from 出品, false from キャンセル.
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    InventoryItemModel m_stack;
};

} // namespace ov
