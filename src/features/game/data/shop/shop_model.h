#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/fashion_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// One product of an NPC shop, or one entry of its buy-back list. Read
// leniently: a value of the wrong kind is the default, except where noted.
struct ShopProductModel {
    QString itemId{};
    std::int64_t quantity = 1; // items one purchase gives, at least 1
    std::int64_t priceGold = 0;
    std::int64_t priceSilver = 0; // see silverPrice()
    QString currency{}; // "gold" or "silver" limits the product to it; anything else allows both
    QString purchaseEffect{}; // "cp_recovery": the purchase restores CP at once
    QString itemName{};
    QString itemKind{};
    QString equipmentCategory{}; // of `equipment`
    QString equipmentSlot{}; // of `equipment`
    std::optional<EquipmentModel> equipment{};
    QString description{};
    std::int64_t cpRecovery = 0;
    std::optional<AbilityModel> learning{};
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};
    std::optional<CraftRecipeModel> recipe{};
    std::optional<FashionModel> fashion{};
    QStringList chatStampIds{};

    // A broken equipment, ability or recipe object costs only that record;
    // a refused gathering or unlocking skill or fashion object, or stamp ids
    // that are not a list, fail the product.
    static ShopProductModel fromJson(const Json& object);

    // The price in silver. A product priced only in gold and not limited to
    // gold sells for that many silver.
    std::int64_t silverPrice() const;
    bool canBuyWithGold() const;
    bool canBuyWithSilver() const;
    bool isCPRecoveryPurchase() const;

    friend bool operator==(const ShopProductModel&, const ShopProductModel&) = default;
};

// The NPC shop of a sub-location; a shop of kind "bank" is a bank counter.
struct ShopModel {
    QString locationId{};
    QString kind{};
    QString name{};
    QList<ShopProductModel> products{};
    QList<ShopProductModel> buyProducts{}; // what the shop buys back
    std::int64_t repairFeePerPercentSilver = 0;

    // Fails only when "buy_products" is not a list or a product fails.
    static ShopModel fromJson(const Json& object);

    friend bool operator==(const ShopModel&, const ShopModel&) = default;
};

} // namespace ov
