#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/equipment/equipment_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace ov {

// Which piece the client offers for which slot. They only decide what is
// offered: the server decides whether an equip succeeds.

// The item is a piece worn in `slot` (a combat slot compared after reading
// the legacy names of the worn slot).
bool isEquipmentEquippedForSlot(const InventoryItemModel& item, const QString& slot);
// The piece may go into combat slot `slot`: its own slot; either hand for a
// weapon, shield or ammunition made for "hand"; either hand for a two-handed
// weapon, one that shoots ammunition, or ammunition itself.
bool equipmentCanUseSlot(const EquipmentModel& piece, const QString& slot);
// A worn two-handed weapon holds the hand `slot` it is not worn in (both
// hands when it is worn as "hand"). Never without a character, never for a
// slot other than a hand.
bool twoHandedWeaponBlocksEquipmentSlot(const CharacterModel* character, const QString& slot);

// The first display item worn in `slot`, or none.
std::optional<InventoryItemModel> wornItemForSlot(const RecordList<InventoryItemModel>& displayItems, const QString& slot);
// The display items offered for `slot`, in display order: an artisan slot
// takes the tools made for it; a combat slot the pieces that fit it and,
// with a character, neither clash with the other hand nor are held out by a
// worn two-handed weapon. The piece worn there is among them.
QList<InventoryItemModel> equipmentCandidatesForSlot(const RecordList<InventoryItemModel>& displayItems,
                                                     const CharacterModel* character, const QString& slot);
// The piece the character wears in `slot` (an artisan slot by the tool's
// own slot), or none.
const EquipmentModel* findEquipmentForSlot(const CharacterModel& character, const QString& slot);

} // namespace ov
