#pragma once

#include "core/json/json.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"
#include "features/game/data/craft/craft_recipe_model.h"
#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/fashion_model.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// One stack of items wherever items appear: the bag, the bank's storage, both
// sides of a trade, an exchange offer. Screens build records directly (worn
// equipment, learned recipes) so that these show in the same lists; every
// field has an initializer so that they name only the fields they set.
struct InventoryItemModel {
    QString instanceId{}; // commands name the stack by it
    QString itemId{};
    QString kind{}; // "equipment", "consumable", "material", "bag", "guidebook", "spellbook",
                  // "recipe", "fashion", "chat_stamp_set", "link_stone", "link_stone_raw", …
    QString name{};
    QString description{};
    std::int64_t quantity = 0;
    bool stackable = false;
    bool tradable = false; // in a direct trade
    bool bazaarTradable = false;
    bool deletable = true;
    QString ownershipType = QStringLiteral("exclusive");
    QString equippedSlot{}; // empty when not worn
    std::int64_t capacityIncrease = 0;
    std::int64_t cpRecovery = 0;
    bool curePoison = false;
    QString battleAutoTarget{}; // "self" or "enemy"; see resolvedBattleAutoTarget()
    std::int64_t paralysisProbabilityPercent = 0;
    std::int64_t paralysisDurationTurns = 0;
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{}; // taught by a book
    std::optional<AbilityModel> ability{}; // triggered by using the item
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};
    std::optional<CraftRecipeModel> recipe{};
    std::optional<FashionModel> fashion{};
    QStringList chatStampIds{};
    QString linkStoneId{}; // the stone bound to this item
    bool canManage = false; // the player may manage that stone
    std::int64_t memberCount = 0;

    // Throws when "instance_id" or "item_id" is not text, a value has the
    // wrong kind or a nested object is refused. A nested record sent as
    // anything but an object is simply absent.
    static InventoryItemModel fromJson(const Json& object);

    // The same stack with another count.
    InventoryItemModel copyWith(std::optional<std::int64_t> quantity = std::nullopt) const;

    bool isLinkStone() const;
    bool isLinkStoneRaw() const;
    bool isFashion() const;
    bool isEquipment() const;
    bool isRecipe() const;
    bool isLearningItem() const;
    bool isConsumableRecovery() const;
    bool isConsumablePoisonCure() const;
    // Tradable, not worn, and not a bound link stone.
    bool canTrade() const;
    bool canUse() const;
    // The consumables that battle logic may use.
    bool isBattleUsableConsumable() const;

    // Whom the item acts on in battle: "self", "enemy" or empty (no target).
    QString resolvedBattleAutoTarget() const;

    friend bool operator==(const InventoryItemModel&, const InventoryItemModel&) = default;
};

} // namespace ov
