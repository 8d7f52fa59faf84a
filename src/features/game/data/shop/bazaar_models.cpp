/*
 * Turns the JSON of the player market, and of the player's sale proceeds, into models.
 * BazaarModel::fromJson and BazaarProceedsModel::fromJson are the outer readers; they pass each
 * list element to the reader of its own type. Several values are read only so that a wrong kind
 * throws, and such a failure in one element fails the whole bazaar or proceeds read. Two helpers
 * hold the rules that several readers share, for purchase times and for prices with an older key.
 */
#include "features/game/data/shop/bazaar_models.h"

namespace ov {

namespace {

// A time that does not parse is simply unknown; a value that is not text at
// all fails the read.
std::optional<Instant> readPurchaseTime(const Json& object)
{
    // Having no text and having text that does not parse both end as nullopt, so callers cannot
    // tell the two apart.
    const std::optional<QString> text = json::readOptionalText(object, "purchased_at");
    return text ? Instant::parseIso8601(*text) : std::nullopt;
}

std::int64_t readSilverOrGold(const Json& object, std::string_view silverKey, std::string_view goldKey)
{
    // Only the key that keyOrLegacy picks is read. An amount under the gold key is taken as silver
    // unchanged: 30 stays 30.
    return json::readTruncated(object, json::keyOrLegacy(object, silverKey, goldKey));
}

} // namespace

BazaarListingModel BazaarListingModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readText(object, "location_id");
    // The amount kept for a listing is `remaining_quantity`; this one is only checked.
    json::readTruncated(object, "quantity");
    json::readOptionalText(object, "created_at");
    // The four nested records are independent: nothing here demands that one is present or that
    // only one is. A nested reader that throws fails the listing.
    return {
        .id = json::readText(object, "id"),
        .sellerPlayerId = json::readText(object, "seller_player_id"),
        .sellerName = json::readText(object, "seller_name"),
        .itemId = json::readText(object, "item_id"),
        .itemName = json::readText(object, "item_name"),
        .itemKind = json::readText(object, "item_kind"),
        .description = json::readText(object, "description"),
        .remainingQuantity = json::readTruncated(object, "remaining_quantity"),
        .priceSilver = readSilverOrGold(object, "price_silver", "price_gold"),
        .equipment = json::readRecordIfObject(object, "equipment", EquipmentModel::fromJson),
        .learning = json::readRecordIfObject(object, "learning", AbilityModel::fromJson),
        .collectionLearning =
            json::readRecordIfObject(object, "collection_learning", CollectionLearningModel::fromJson),
        .unlockingLearning = json::readRecordIfObject(object, "unlocking_learning", UnlockingLearningModel::fromJson),
    };
}

BazaarPurchaseHistoryModel BazaarPurchaseHistoryModel::fromJson(const Json& object)
{
    // The total comes from its own key and is not computed as price times quantity.
    return {
        .id = json::readText(object, "id"),
        .itemId = json::readText(object, "item_id"),
        .itemName = json::readText(object, "item_name"),
        .itemKind = json::readText(object, "item_kind"),
        .quantity = json::readTruncated(object, "quantity"),
        .priceSilver = readSilverOrGold(object, "price_silver", "price_gold"),
        .totalSilver = readSilverOrGold(object, "total_silver", "total_gold"),
        .purchasedAt = readPurchaseTime(object),
        .equipment = json::readRecordIfObject(object, "equipment", EquipmentModel::fromJson),
        .learning = json::readRecordIfObject(object, "learning", AbilityModel::fromJson),
        .collectionLearning =
            json::readRecordIfObject(object, "collection_learning", CollectionLearningModel::fromJson),
        .unlockingLearning = json::readRecordIfObject(object, "unlocking_learning", UnlockingLearningModel::fromJson),
    };
}

BazaarPriceLevelModel BazaarPriceLevelModel::fromJson(const Json& object)
{
    // These calls matter only for what they throw. The model has no fields, so two price levels
    // always compare equal.
    json::readText(object, "item_id");
    json::readText(object, "item_name");
    json::readText(object, "item_kind");
    readSilverOrGold(object, "price_silver", "price_gold");
    json::readTruncated(object, "available_quantity");
    json::readTruncated(object, "listing_count");
    return {};
}

BazaarModel BazaarModel::fromJson(const Json& object)
{
    // This runs before the other lists, so a malformed price level ends the read before a listing
    // is built.
    json::readObjectList(object, "price_levels", BazaarPriceLevelModel::fromJson); // checked, not kept
    return {
        .locationId = json::readText(object, "location_id"),
        .listings = json::readObjectList(object, "listings", BazaarListingModel::fromJson),
        .purchaseHistory = json::readObjectList(object, "purchase_history", BazaarPurchaseHistoryModel::fromJson),
    };
}

BazaarProceedsSaleModel BazaarProceedsSaleModel::fromJson(const Json& object)
{
    // Here the total is read from `total_silver` alone, without the older gold key that the
    // purchase history accepts.
    return {
        .id = json::readText(object, "id"),
        .locationId = json::readText(object, "location_id"),
        .itemId = json::readText(object, "item_id"),
        .itemName = json::readText(object, "item_name"),
        .quantity = json::readTruncated(object, "quantity"),
        .totalSilver = json::readTruncated(object, "total_silver"),
        .purchasedAt = readPurchaseTime(object),
    };
}

BazaarProceedsModel BazaarProceedsModel::fromJson(const Json& object)
{
    // The overall total is read as sent, not summed over `sales`.
    return {
        .sales = json::readObjectList(object, "sales", BazaarProceedsSaleModel::fromJson),
        .totalSilver = json::readTruncated(object, "total_silver"),
    };
}

} // namespace ov
