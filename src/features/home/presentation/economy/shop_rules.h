#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"
#include "features/game/data/shop/shop_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the shop, buy-back and repair counters show and offer, without
// widgets.

namespace ov {

// The products as the counters list them: a copy, in the server's order.
QList<ShopProductModel> sortShopProducts(const QList<ShopProductModel>& products);

// The product's picture by its item kind (an equipment piece by its
// category and slot).
QString shopProductIconAsset(const QString& itemKind, const QString& equipmentCategory, const QString& slot);

// The gold part, then the silver part, joined by " / "; each only when the
// product can be bought with that currency.
QString shopPriceText(const ShopProductModel& product);

// The sent name, else the built-in name of the item id (the id itself when
// there is none).
QString shopProductName(const ShopProductModel& product);
// The counter row's name: the product's name, else its id, with "（n個）"
// when one purchase gives several pieces.
QString shopProductRowName(const ShopProductModel& product);
// The detail's title: the product's name trimmed, else its id.
QString shopProductTitle(const ShopProductModel& product);

// What the recipe makes, for the "完成品：" line.
QString shopRecipeCraftResultText(const CraftRecipeModel& recipe);

// The product's slot for its icon and category: a tool's artisan slot, else
// the product's equipment slot.
QString shopProductSlot(const ShopProductModel& product);
// The counter row's lines under the price, in order.
QStringList shopProductInfoLines(const ShopProductModel& product);

// One buy button the product offers: its currency ("silver" or "gold") and
// its key.
struct ShopPurchaseOption {
    QString currency;
    QString key;
    friend bool operator==(const ShopPurchaseOption&, const ShopPurchaseOption&) = default;
};
// The buy buttons for this character, silver first, each only when the
// product sells in that currency and the character can pay it. None without
// a character.
QList<ShopPurchaseOption> shopPurchaseOptions(const CharacterModel* character, const QString& keyPrefix,
                                              const ShopProductModel& product);

// One line of the product detail: a labelled row, or a bold section title,
// a description of a few lines, a divider or the gap of a section's end.
struct ShopDetailLine {
    enum class Kind { row, sectionTitle, description, divider };
    Kind kind = Kind::row;
    QString label;
    QString value;
    friend bool operator==(const ShopDetailLine&, const ShopDetailLine&) = default;

    static ShopDetailLine row(const QString& label, const QString& value) { return {Kind::row, label, value}; }
    static ShopDetailLine divider() { return {Kind::divider, {}, {}}; }
};
// The overview column under the title and the description: price, quantity,
// kind and what the product is.
QList<ShopDetailLine> shopProductOverviewLines(const ShopProductModel& product);
// The status column after the samples: the equipment's stats, then what a
// book teaches and what a recipe makes.
QList<ShopDetailLine> shopProductStatusLines(const ShopProductModel& product);
// What a book teaches, as detail rows: the ability's name, description,
// school, element, effect, turns, counts, power, interval, rate, cost and
// its requirement.
void appendShopAbilityLines(QList<ShopDetailLine>& lines, const AbilityModel& ability);
// A divider, then the skill a book teaches ("name Lv.n") and its
// requirement.
void appendShopSkillLines(QList<ShopDetailLine>& lines, const QString& name, std::int64_t level,
                          const EquipmentRequirementsModel& requirements);
// The stamps of a stamp set, in the order of its ids: a repeated id repeats
// the stamp, an unknown one adds nothing.
QStringList shopProductStampIds(const ShopProductModel& product);

// One row of the buy-back counter: a stack the shop buys.
struct BuybackEntry {
    ShopProductModel product;
    InventoryItemModel item;
};
// For each product in order, every stack of it with pieces, in bag order.
QList<BuybackEntry> buybackEntries(const QList<ShopProductModel>& buyProducts, const RecordList<InventoryItemModel>& items);
// The buy-back row's line under the name.
QString buybackQuantityText(const ShopProductModel& product, const InventoryItemModel& item);

// A piece can be repaired while it is worn below 100 % and has repairs left.
bool isRepairable(double durabilityPercent, std::int64_t repairsLeft);
// ceil((100 - d) x fee), at least 1, worked out in whole millionths of a
// percent so that no binary rounding adds a silver: 97.3 at 10 is 27.
// Saturates at the int64 range.
std::int64_t repairCostSilver(double durabilityPercent, std::int64_t feePerPercent);
// The cost the repair row shows: only for a repairable piece and a fee of
// at least 1.
std::optional<std::int64_t> shownRepairCost(double durabilityPercent, std::int64_t repairsLeft,
                                            std::int64_t feePerPercent);
// The repair row's text under the name: the slot or category line,
// durability and repairs, and the cost when shown.
QString repairRowText(const InventoryItemModel& item, std::int64_t feePerPercent);
// What a repair names the piece by: the stack's instance id, else the
// piece's, else the piece's id.
QString repairTargetId(const InventoryItemModel& item);

} // namespace ov
