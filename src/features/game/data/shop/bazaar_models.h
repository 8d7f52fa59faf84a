#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/equipment/equipment_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// A listing on the player market. A purchase buys all that remains. The
// bazaar screen also builds listings from purchase-history entries.
struct BazaarListingModel {
    QString id{};
    QString sellerPlayerId{};
    QString sellerName{};
    QString itemId{};
    QString itemName{};
    QString itemKind{};
    QString description{};
    std::int64_t remainingQuantity = 0;
    std::int64_t priceSilver = 0;
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{};
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};

    static BazaarListingModel fromJson(const Json& object);

    friend bool operator==(const BazaarListingModel&, const BazaarListingModel&) = default;
};

// One of the player's own purchases.
struct BazaarPurchaseHistoryModel {
    QString id{};
    QString itemId{};
    QString itemName{};
    QString itemKind{};
    std::int64_t quantity = 0;
    std::int64_t priceSilver = 0;
    std::int64_t totalSilver = 0;
    std::optional<Instant> purchasedAt{}; // none when the text is no time
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{};
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};

    static BazaarPurchaseHistoryModel fromJson(const Json& object);

    friend bool operator==(const BazaarPurchaseHistoryModel&, const BazaarPurchaseHistoryModel&) = default;
};

// A price level of the market. Nothing of it is kept; reading it checks the
// kinds of its values, so a malformed one fails the bazaar.
struct BazaarPriceLevelModel {
    static BazaarPriceLevelModel fromJson(const Json& object);

    friend bool operator==(const BazaarPriceLevelModel&, const BazaarPriceLevelModel&) = default;
};

// The player market of a location.
struct BazaarModel {
    QString locationId{};
    QList<BazaarListingModel> listings{};
    QList<BazaarPurchaseHistoryModel> purchaseHistory{};

    static BazaarModel fromJson(const Json& object);

    friend bool operator==(const BazaarModel&, const BazaarModel&) = default;
};

// One sale of the player's own listings.
struct BazaarProceedsSaleModel {
    QString id{};
    QString locationId{};
    QString itemId{};
    QString itemName{};
    std::int64_t quantity = 0;
    std::int64_t totalSilver = 0;
    std::optional<Instant> purchasedAt{};

    static BazaarProceedsSaleModel fromJson(const Json& object);

    friend bool operator==(const BazaarProceedsSaleModel&, const BazaarProceedsSaleModel&) = default;
};

// The proceeds of the player's own sales as the server reports them.
struct BazaarProceedsModel {
    QList<BazaarProceedsSaleModel> sales{};
    std::int64_t totalSilver = 0;

    static BazaarProceedsModel fromJson(const Json& object);

    friend bool operator==(const BazaarProceedsModel&, const BazaarProceedsModel&) = default;
};

} // namespace ov
