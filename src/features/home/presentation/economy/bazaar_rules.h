#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/economy/shop_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the bazaar screens show and offer, without widgets.

namespace ov {

// Payments gathered into one: the sales of `pending`, then those of
// `arrived`, one per market and item. A sale of a pair already held takes
// the held one's place and id, the later name and date (the held date when
// the later has none), and the summed pieces and silver. The total is the
// two totals as sent, summed. Sums saturate.
BazaarProceedsModel combineBazaarProceeds(const BazaarProceedsModel& pending, const BazaarProceedsModel& arrived);

// One representative per item, in the order the items first appear: the
// first listing of each item, then, for items nobody offers, a listing made
// from the first purchase of it ("history-" + its id, no seller, nothing
// remaining, the price per piece). Entries without an item id are skipped.
QList<BazaarListingModel> bazaarProductsFor(const BazaarModel& bazaar);

// The bazaar cards' name of an item kind; an unknown kind as sent.
QString bazaarKindLabel(const QString& kind);

// The category filter: its values and labels, すべて ("") first.
struct BazaarCategory {
    QString value;
    QString label;
};
const QList<BazaarCategory>& bazaarCategories();

// The line under each product's name, for `products` of `bazaar` in their
// order: "<kind>・出品N件・履歴M件".
QStringList bazaarProductSummaries(const BazaarModel& bazaar, const QList<BazaarListingModel>& products);

// The listings of `itemId` in listing order; none without a bazaar.
QList<BazaarListingModel> bazaarListingsOf(const std::optional<BazaarModel>& bazaar, const QString& itemId);
// The player's purchases of `itemId` in history order; none without a
// bazaar.
QList<BazaarPurchaseHistoryModel> bazaarHistoryOf(const std::optional<BazaarModel>& bazaar, const QString& itemId);
// The history's name of the item: the first purchase's, else the first
// listing's, else `fallback`.
QString bazaarHistoryItemName(const std::optional<BazaarModel>& bazaar, const QString& itemId,
                              const QString& fallback);
// "q個・束価格 X", then a line with the local purchase date ("2025/3/7")
// when it is known.
QString bazaarHistoryRowText(const BazaarPurchaseHistoryModel& entry);

// A listing tile's three texts.
QString bazaarSellerText(const BazaarListingModel& listing);
QString bazaarQuantityText(std::int64_t quantity);
QString bazaarPriceText(const BazaarListingModel& listing);
// The status line of a listed piece: summary, durability, repairs left,
// quality and the alchemy effects when there are any, joined by " · ".
QString bazaarListingStatusText(const EquipmentModel& piece);

// The detail rows of the product dialog under its title: description,
// kind, then the piece, the ability and the skills taught, each after a
// divider.
QList<ShopDetailLine> bazaarProductDetailLines(const BazaarListingModel& listing);

// The purchase question for a listing, bought whole.
QString bazaarPurchaseConfirmationText(const BazaarListingModel& listing);

// The player's own id for the listings: the login's player id, else the
// character's, else none.
std::optional<QString> bazaarOwnPlayerId(const std::optional<QString>& sessionPlayerId,
                                         const std::optional<QString>& characterPlayerId);

// Whether a stack of the bag may be listed: tradable on the market, not
// worn, at least one piece.
bool bazaarListable(const InventoryItemModel& item);
// The most pieces one listing of the stack may hold.
std::int64_t bazaarListingMaxQuantity(const InventoryItemModel& item);

} // namespace ov
