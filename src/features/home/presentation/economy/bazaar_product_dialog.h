#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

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

// A listing's seller, pieces and price at 20 with their keys, and under them
// the status line of a listed piece; `button` (none in the listing editor)
// closes the tile. In a box with a rounded outline keyed `key`.
QWidget* buildBazaarListingTile(const BazaarListingModel& listing, const QString& key, QWidget* button = nullptr);

// A listing of the product dialog as its tile shows it: `own`, the
// player's own, which 取り消し withdraws (another's is bought with 購入).
struct BazaarListingRow {
    BazaarListingModel listing;
    bool own = false;
    friend bool operator==(const BazaarListingRow&, const BazaarListingRow&) = default;
};

// `listings` as the product dialog's rows, the player's own told apart by
// `ownPlayerId`.
KeyedRows<BazaarListingRow> bazaarProductListingRows(const QList<BazaarListingModel>& listings,
                                                     const std::optional<QString>& ownPlayerId);

// What the product dialog shows: the representative it opened with (its
// details and heading), and the item's live listings.
struct BazaarProductDialogModel {
    BazaarListingModel representative;
    KeyedRows<BazaarListingRow> listings;
    friend bool operator==(const BazaarProductDialogModel&, const BazaarProductDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&BazaarProductDialogModel::listings); }
};

// What the product dialog keeps of its own: the representative it opened
// with.
struct BazaarProductDialogState {
    BazaarListingModel representative;
};

// The model as `client` sees it now.
BazaarProductDialogModel bazaarProductDialogModel(const GameClient& client, const BazaarProductDialogState& state);

// What the product dialog hands back.
struct BazaarProductDialogActions {
    std::function<void(const BazaarListingModel&)> purchase;
    std::function<void(const BazaarListingModel&)> cancelListing;
    std::function<void()> showHistory;
};

// One item of the market: its details from the representative it opened
// with, and the live listings of the item with 購入, or 取り消し for the
// player's own. A change of the listings alone goes to their list, which
// makes again only the tiles in view whose listing changed.
class BazaarProductDialog {
public:
    BazaarProductDialog(const KitServices& kit, CommandPressGuard& pressGuard, BazaarProductDialogModel model,
                        BazaarProductDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildProductDetails() const;
    QWidget* buildListings() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BazaarProductDialogModel m_model;
    BazaarProductDialogActions m_actions;
};

// The purchase question, fixed at opening.
ConfirmationOptions bazaarPurchaseConfirmation(const BazaarListingModel& listing);

// What the listing editor draws and limits: the chosen stack as the bag
// holds it now (`held`), or as it was chosen once it has gone or can no
// longer be listed; the item's listings on the market; and the form, its
// quantity cut to the most the stack allows now.
struct BazaarListingEditorDialogModel {
    InventoryItemModel stack;
    bool held = true;
    KeyedRows<BazaarListingModel> listings;
    std::int64_t quantity = 1;
    std::int64_t maxQuantity = 1;
    std::int64_t priceSilver = 1;
    friend bool operator==(const BazaarListingEditorDialogModel&, const BazaarListingEditorDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&BazaarListingEditorDialogModel::listings); }
};

// `listings` as the listing editor's rows.
KeyedRows<BazaarListingModel> bazaarEditorListingRows(QList<BazaarListingModel> listings);

// The listing editor's own choices, kept for as long as it is open: the
// stack the player chose, as it was then, and the form.
struct BazaarListingEditorDialogState {
    InventoryItemModel chosen;
    std::int64_t quantity = 1;
    std::int64_t priceSilver = 1;
};

// The model as `client` sees it now.
BazaarListingEditorDialogModel bazaarListingEditorDialogModel(const GameClient& client,
                                                              const BazaarListingEditorDialogState& state);

// What the listing editor hands back (besides the quantity it closes with).
struct BazaarListingEditorDialogActions {
    std::function<void(std::int64_t)> changeQuantity;
    std::function<void(std::int64_t)> changePrice;
    std::function<void()> showHistory;
};

// "<name>を出品": the item's current listings and the form (quantity and the
// price of the whole listing, both set digit by digit). The form is the
// state's and outlasts every rebuild. Once the stack has gone the editor
// says so in place of the quantity, and 出品 is off.
class BazaarListingEditorDialog {
public:
    BazaarListingEditorDialog(const KitServices& kit, BazaarListingEditorDialogModel model,
                              BazaarListingEditorDialogActions actions);

    // Answers the quantity it shows from 出品, nothing from キャンセル.
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    BazaarListingEditorDialogModel m_model;
    BazaarListingEditorDialogActions m_actions;
};

} // namespace ov
