/*
 * Decides which piece is worn in an equipment slot and which pieces of the bag may go there. Slots
 * fall into two families: artisan slots are compared by name as they stand, while the slot names
 * of combat pieces first pass through mapLegacyEquipmentSlot(). Hand slots carry extra rules,
 * since a two-handed weapon shuts the others and a piece may clash with what is already held. The
 * functions only read their arguments.
 */
#include "features/home/presentation/items/equipment_slot_rules.h"

#include "features/game/data/character/hand_equipment_conflict.h"
#include "features/game/data/equipment/equipment_slots.h"
#include "features/home/presentation/items/item_vocabulary.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

bool isEquipmentEquippedForSlot(const InventoryItemModel& item, const QString& slot)
{
    if (!item.isEquipment() || item.equippedSlot.isEmpty())
        return false;
    // Only the item's side is mapped here; `slot` is compared as given, so a combat slot must come
    // in its mapped form.
    const QString worn = isArtisanTabSlot(slot) ? item.equippedSlot : mapLegacyEquipmentSlot(item.equippedSlot);
    return worn == slot;
}

bool equipmentCanUseSlot(const EquipmentModel& piece, const QString& slot)
{
    const QString target = mapLegacyEquipmentSlot(slot);
    const QString own = mapLegacyEquipmentSlot(piece.slot);
    // The plain "hand" is kept out of this match, because for it the piece's category or grip
    // decides below.
    if (own == target && target != u"hand")
        return true;
    const bool handTarget = isHandEquipmentSlot(target);
    if (own == u"hand" && handTarget
        && (piece.category == u"weapon" || piece.category == u"shield" || piece.category == u"ammunition"))
        return true;
    if (!handTarget)
        return false;
    // These pieces may go to a hand slot whatever slot of their own they name.
    return piece.isTwoHanded() || piece.usesAmmunition() || piece.category == u"ammunition";
}

bool twoHandedWeaponBlocksEquipmentSlot(const CharacterModel* character, const QString& slot)
{
    if (!character)
        return false;
    const QString target = mapLegacyEquipmentSlot(slot);
    if (!isHandEquipmentSlot(target))
        return false;
    return std::any_of(character->equipment.cbegin(), character->equipment.cend(), [&target](const EquipmentModel& worn) {
        // The weapon's own slot stays open, so it can still be swapped for another; a different
        // hand slot is blocked while it is worn.
        return worn.isTwoHanded() && mapLegacyEquipmentSlot(worn.slot) != target;
    });
}

std::optional<InventoryItemModel> wornItemForSlot(const RecordList<InventoryItemModel>& displayItems, const QString& slot)
{
    const auto found = std::find_if(displayItems.cbegin(), displayItems.cend(),
                                    [&slot](const InventoryItemModel& item) { return isEquipmentEquippedForSlot(item, slot); });
    if (found == displayItems.cend())
        return std::nullopt;
    return *found;
}

QList<InventoryItemModel> equipmentCandidatesForSlot(const RecordList<InventoryItemModel>& displayItems,
                                                     const CharacterModel* character, const QString& slot)
{
    const bool artisan = isArtisanTabSlot(slot);
    // The block depends on the slot alone: with it nothing is offered.
    if (!artisan && twoHandedWeaponBlocksEquipmentSlot(character, slot))
        return {};
    QList<InventoryItemModel> candidates;
    for (const InventoryItemModel& item : displayItems) {
        if (!item.isEquipment())
            continue;
        const EquipmentModel& piece = *item.equipment;
        // An artisan slot needs an exact match and never looks at the character. For a combat slot
        // the conflict test is skipped when there is no character.
        const bool offered = artisan ? piece.artisanSlot == slot
                                     : equipmentCanUseSlot(piece, slot)
                                           && !(character && hasHandEquipmentConflict(*character, piece, slot));
        if (offered)
            candidates.append(item);
    }
    return candidates;
}

const EquipmentModel* findEquipmentForSlot(const CharacterModel& character, const QString& slot)
{
    if (isArtisanTabSlot(slot)) {
        const auto found = std::find_if(character.artisanEquipment.cbegin(), character.artisanEquipment.cend(),
                                        [&slot](const EquipmentModel& piece) { return piece.artisanSlot == slot; });
        // The pointer aims into the character's own list, so it holds only while that character
        // lives and its list is not changed.
        return found == character.artisanEquipment.cend() ? nullptr : &*found;
    }
    const auto found = std::find_if(character.equipment.cbegin(), character.equipment.cend(),
                                    [&slot](const EquipmentModel& piece) { return mapLegacyEquipmentSlot(piece.slot) == slot; });
    return found == character.equipment.cend() ? nullptr : &*found;
}

} // namespace ov
