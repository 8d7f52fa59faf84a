/*
 * Reads item stacks from JSON and answers what can be done with them. Reading settles old slot
 * names and absent nested records once, so the predicates work on plain fields and keep no state.
 * Most kind predicates ask for both the kind text and the record that belongs to it, and canUse is
 * built from them. Battle use goes a separate way: resolvedBattleAutoTarget finds a target first,
 * and isBattleUsableConsumable refuses an item without one.
 */
#include "features/game/data/item/inventory_item_model.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// Older servers named the hand and body slots after what was worn there. Only
// the exact old texts are renamed.
QString currentSlotName(const QString& slot)
{
    // An empty slot passes through unchanged, which keeps the "not worn" meaning that canTrade
    // tests.
    if (slot == u"weapon")
        return u"right_hand"_s;
    if (slot == u"armor")
        return u"body"_s;
    return slot;
}

// The effects that land on the user. resolvedBattleAutoTarget sends every other text to the enemy,
// even an empty or unknown one, so a new self effect has to be listed here.
bool isSelfTargetEffect(const QString& effectType)
{
    return effectType == u"cp_recovery" || effectType == u"cure_poison" || effectType == u"cp_regeneration"
        || effectType == u"weapon_enchant" || effectType == u"damage_barrier" || effectType == u"defense_up";
}

} // namespace

InventoryItemModel InventoryItemModel::fromJson(const Json& object)
{
    // Braced initializers run in the order written, so a bad "instance_id" is reported ahead of a
    // bad "item_id".
    return {
        .instanceId = json::requireText(object, "instance_id"),
        .itemId = json::requireText(object, "item_id"),
        .kind = json::readText(object, "kind"),
        .name = json::readText(object, "name"),
        .description = json::readText(object, "description"),
        .quantity = json::readInteger(object, "quantity"),
        .stackable = json::readBool(object, "stackable"),
        .tradable = json::readBool(object, "tradable"),
        .bazaarTradable = json::readBool(object, "bazaar_tradable"),
        .deletable = json::readBool(object, "deletable", true),
        .ownershipType = json::readText(object, "ownership_type", u"exclusive"_s),
        .equippedSlot = currentSlotName(json::readText(object, "equipped_slot")),
        .capacityIncrease = json::readInteger(object, "capacity_increase"),
        .cpRecovery = json::readInteger(object, "cp_recovery"),
        .curePoison = json::readBool(object, "cure_poison"),
        .battleAutoTarget = json::readText(object, "battle_auto_target"),
        .paralysisProbabilityPercent = json::readInteger(object, "paralysis_probability_percent"),
        .paralysisDurationTurns = json::readInteger(object, "paralysis_duration_turns"),
        .equipment = json::readRecordIfObject(object, "equipment", EquipmentModel::fromJson),
        .learning = json::readRecordIfObject(object, "learning", AbilityModel::fromJson),
        .ability = json::readRecordIfObject(object, "ability", AbilityModel::fromJson),
        .collectionLearning =
            json::readRecordIfObject(object, "collection_learning", CollectionLearningModel::fromJson),
        .unlockingLearning = json::readRecordIfObject(object, "unlocking_learning", UnlockingLearningModel::fromJson),
        .recipe = json::readRecordIfObject(object, "recipe", CraftRecipeModel::fromJson),
        .fashion = json::readRecordIfObject(object, "fashion", FashionModel::fromJson),
        .chatStampIds = json::readTextList(object, "chat_stamp_ids"),
        .linkStoneId = json::readText(object, "link_stone_id"),
        .canManage = json::readBool(object, "can_manage"),
        .memberCount = json::readInteger(object, "member_count"),
    };
}

InventoryItemModel InventoryItemModel::copyWith(std::optional<std::int64_t> quantity) const
{
    InventoryItemModel copy = *this;
    // Only nullopt keeps the old count; an explicit 0 is a value and is stored.
    copy.quantity = quantity.value_or(this->quantity);
    return copy;
}

bool InventoryItemModel::isLinkStone() const
{
    return kind == u"link_stone";
}

bool InventoryItemModel::isLinkStoneRaw() const
{
    return kind == u"link_stone_raw";
}

bool InventoryItemModel::isFashion() const
{
    // The kind alone is not enough, because a nested record sent as a non-object is absent. After
    // true, `fashion` can be dereferenced.
    return kind == u"fashion" && fashion.has_value();
}

bool InventoryItemModel::isEquipment() const
{
    return kind == u"equipment" && equipment.has_value();
}

bool InventoryItemModel::isRecipe() const
{
    return kind == u"recipe" && recipe.has_value();
}

bool InventoryItemModel::isLearningItem() const
{
    // One of the three records suffices, so a caller still has to test which of them is set.
    return (kind == u"guidebook" || kind == u"spellbook")
        && (learning.has_value() || collectionLearning.has_value() || unlockingLearning.has_value());
}

bool InventoryItemModel::isConsumableRecovery() const
{
    return kind == u"consumable" && cpRecovery > 0;
}

bool InventoryItemModel::isConsumablePoisonCure() const
{
    return kind == u"consumable" && curePoison;
}

bool InventoryItemModel::canTrade() const
{
    // Neither the quantity nor `bazaarTradable` plays a part here.
    return tradable && equippedSlot.isEmpty() && !isLinkStone();
}

bool InventoryItemModel::canUse() const
{
    // A consumable whose sole effect is its `ability` gives false here, although
    // isBattleUsableConsumable may accept the same item.
    return quantity > 0
        && (isLinkStoneRaw() || isLearningItem() || isRecipe() || isConsumableRecovery() || isConsumablePoisonCure());
}

QString InventoryItemModel::resolvedBattleAutoTarget() const
{
    // A text sent by the server is final: "ally", for example, gives no target and does not fall
    // through to the derivation below.
    if (!battleAutoTarget.isEmpty())
        return battleAutoTarget == u"self" || battleAutoTarget == u"enemy" ? battleAutoTarget : QString();
    // Tested ahead of the ability, so an item with cpRecovery 50 and an enemy effect still
    // resolves to "self".
    if (cpRecovery > 0 || curePoison)
        return u"self"_s;
    if (!ability)
        return {};
    return isSelfTargetEffect(ability->effectType) ? u"self"_s : u"enemy"_s;
}

bool InventoryItemModel::isBattleUsableConsumable() const
{
    // This comes before the recovery test, so cpRecovery 50 with the target text "ally" is
    // refused.
    if (kind != u"consumable" || resolvedBattleAutoTarget().isEmpty())
        return false;
    if (cpRecovery > 0 || curePoison)
        return true;
    if (ability && !ability->isPassive())
        return ability->battleUsable;
    return false;
}

} // namespace ov
