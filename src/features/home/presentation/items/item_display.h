#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace ov {

class GameClient;

// The bag as the item and quest screens see it: the inventory in the
// server's order, then every worn piece that is not in it already as one
// synthetic stack of 1 (combat pieces first, then artisan tools). Built
// afresh on every call; the synthetic stacks exist only in this list.
// The bag's stacks keep their records.
RecordList<InventoryItemModel> inventoryItemsForDisplay(const RecordList<InventoryItemModel>& inventoryItems,
                                                        const CharacterModel* character);
// The same for the bag and the character `client` holds now.
RecordList<InventoryItemModel> inventoryItemsForDisplay(const GameClient& client);
// The first of `items` with that instance id, none when none has it.
std::optional<InventoryItemModel> itemWithInstanceId(const QList<InventoryItemModel>& items, const QString& instanceId);
std::optional<InventoryItemModel> itemWithInstanceId(const RecordList<InventoryItemModel>& items,
                                                     const QString& instanceId);

// The built-in name of a starter or shop item; any other id unchanged.
QString shopItemName(const QString& itemId);

} // namespace ov
