/*
 * Reads an NPC shop and its products from JSON and decides in which currency a product can be
 * bought. ShopModel::fromJson reads both product lists through readProducts, and
 * ShopProductModel::fromJson does the work for each entry. Two helpers catch the failure of a
 * nested record, so that the product survives without it; other nested readers let theirs through.
 * The price methods work on the stored fields alone, and the silver check builds on silverPrice.
 */
#include "features/game/data/shop/shop_model.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// A nested record that may be broken without costing the product: any
// failure of its reader leaves it out.
template <typename Reader>
auto readSparedRecord(const Json& object, std::string_view key, Reader reader)
    -> decltype(json::readRecordIfObject(object, key, reader))
{
    try {
        // The read has to happen inside the try; only a JsonError becomes an absent record, and
        // other exceptions pass on.
        return json::readRecordIfObject(object, key, reader);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// The shop names the equipment after the product, whatever the nested object
// says, and the slot may be missing.
std::optional<EquipmentModel> readShopEquipment(const Json& product, const QString& itemId, const QString& itemName)
{
    const Json* value = json::findObject(product, "equipment");
    if (!value)
        return std::nullopt;
    // The overrides go into a copy, since the product's JSON is const and must stay as it was
    // sent.
    Json copy = *value;
    copy["id"] = json::toJsonText(itemId);
    copy["name"] = json::toJsonText(itemName);
    // Written even when the slot is missing or not text, so the equipment reader finds text under
    // this key.
    copy["slot"] = json::toJsonText(json::readLenientText(*value, "slot"));
    try {
        return EquipmentModel::fromJson(copy);
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

QList<ShopProductModel> readProducts(const Json& object, std::string_view key)
{
    return json::readObjectList(object, key, ShopProductModel::fromJson);
}

} // namespace

ShopProductModel ShopProductModel::fromJson(const Json& object)
{
    // Id and name are read first because readShopEquipment writes both into the equipment object.
    const QString itemId = json::readLenientText(object, "item_id");
    const QString itemName = json::readLenientText(object, "item_name");
    const std::optional<EquipmentModel> equipment = readShopEquipment(object, itemId, itemName);
    // A missing, zero or negative quantity becomes 1, while 5 stays 5. Category and slot are
    // copied from the equipment and are empty when it was left out.
    return {
        .itemId = itemId,
        .quantity = std::max<std::int64_t>(json::readLenientTruncated(object, "quantity"), 1),
        .priceGold = json::readLenientTruncated(object, "price_gold"),
        .priceSilver = json::readLenientTruncated(object, "price_silver"),
        .currency = json::readLenientText(object, "currency"),
        .purchaseEffect = json::readLenientText(object, "purchase_effect"),
        .itemName = itemName,
        .itemKind = json::readLenientText(object, "item_kind"),
        .equipmentCategory = equipment ? equipment->category : QString(),
        .equipmentSlot = equipment ? equipment->slot : QString(),
        .equipment = equipment,
        .description = json::readLenientText(object, "description"),
        .cpRecovery = json::readLenientTruncated(object, "cp_recovery"),
        .learning = readSparedRecord(object, "learning", AbilityModel::fromJson),
        .collectionLearning =
            json::readRecordIfObject(object, "collection_learning", CollectionLearningModel::fromJson),
        .unlockingLearning = json::readRecordIfObject(object, "unlocking_learning", UnlockingLearningModel::fromJson),
        .recipe = readSparedRecord(object, "recipe", CraftRecipeModel::fromJson),
        .fashion = json::readRecordIfObject(object, "fashion", FashionModel::fromJson),
        .chatStampIds = json::readTextList(object, "chat_stamp_ids"),
    };
}

std::int64_t ShopProductModel::silverPrice() const
{
    // A positive silver price wins whatever the currency says. With priceSilver 0 and priceGold 30
    // the result is 0 for currency "gold" and 30 otherwise.
    if (priceSilver > 0)
        return priceSilver;
    if (currency == u"gold")
        return 0;
    return priceGold;
}

bool ShopProductModel::canBuyWithGold() const
{
    return priceGold >= 1 && currency != u"silver";
}

bool ShopProductModel::canBuyWithSilver() const
{
    // The currency is tested again because silverPrice can be positive for a gold-only product:
    // priceSilver 50 with "gold" gives 50, yet silver is refused.
    return silverPrice() >= 1 && currency != u"gold";
}

bool ShopProductModel::isCPRecoveryPurchase() const
{
    return purchaseEffect == u"cp_recovery";
}

ShopModel ShopModel::fromJson(const Json& object)
{
    // Products sent as anything but a list are no products; the buy-back
    // list must be a list.
    const Json* products = json::find(object, "products");
    // The array test spares the shop a `products` value of the wrong kind, but a product that
    // fails inside a real list still fails the shop.
    return {
        .locationId = json::readLenientText(object, "location_id"),
        .kind = json::readLenientText(object, "kind"),
        .name = json::readLenientText(object, "name"),
        .products = products && products->is_array() ? readProducts(object, "products") : QList<ShopProductModel>(),
        .buyProducts = readProducts(object, "buy_products"),
        .repairFeePerPercentSilver = json::readLenientTruncated(
            object, json::keyOrLegacy(object, "repair_fee_per_percent_silver", "repair_fee_per_percent_gold")),
    };
}

} // namespace ov
