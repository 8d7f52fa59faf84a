/*
 * Merges a character's worn pieces into the bag's items for display, and looks up items by
 * instance id and shop names by item id. The client overload passes the current bag and character
 * to the one that merges, where a set of instance ids keeps a piece already in the bag from
 * appearing twice. Apart from the fixed name table, nothing is kept between calls.
 */
#include "features/home/presentation/items/item_display.h"

#include "features/game/application/game_client.h"
#include "features/game/data/equipment/equipment_slots.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

// A worn piece as a stack of its own: only worn pieces carry these values.
InventoryItemModel wornPieceItem(const QString& key, const EquipmentModel& piece, const QString& slot)
{
    InventoryItemModel item;
    // May be a key made up by the caller, not an id the piece itself carries.
    item.instanceId = key;
    item.itemId = piece.id;
    item.kind = u"equipment"_s;
    item.name = piece.name;
    item.quantity = 1;
    item.stackable = false;
    item.tradable = false;
    item.bazaarTradable = false;
    item.deletable = true;
    item.ownershipType = u"exclusive"_s;
    item.equippedSlot = slot;
    item.equipment = piece;
    item.canManage = false;
    return item;
}

} // namespace

RecordList<InventoryItemModel> inventoryItemsForDisplay(const RecordList<InventoryItemModel>& inventoryItems,
                                                        const CharacterModel* character)
{
    RecordList<InventoryItemModel> items = inventoryItems;
    if (!character)
        return items;

    QSet<QString> keys;
    keys.reserve(items.size() + character->equipment.size() + character->artisanEquipment.size());
    // The bag's ids go in first, so a worn piece that is also in the bag keeps the bag's record.
    for (const InventoryItemModel& item : items)
        keys.insert(item.instanceId);

    const auto addWorn = [&](const EquipmentModel& piece, const QString& slot) {
        // Without an instance id the slot is part of the key, so the same piece id worn in two
        // slots gives two items: id ring in slot left becomes equipped-ring-left.
        const QString key = piece.instanceId.isEmpty() ? u"equipped-"_s + piece.id + u'-' + slot : piece.instanceId;
        if (keys.contains(key))
            return;
        keys.insert(key);
        items.append(wornPieceItem(key, piece, slot));
    };
    // Combat slots are mapped from their legacy names first, so the key and equippedSlot both hold
    // the mapped name; artisan slots are used as they are.
    for (const EquipmentModel& piece : character->equipment)
        addWorn(piece, mapLegacyEquipmentSlot(piece.slot));
    for (const EquipmentModel& piece : character->artisanEquipment)
        addWorn(piece, piece.artisanSlot);
    return items;
}

RecordList<InventoryItemModel> inventoryItemsForDisplay(const GameClient& client)
{
    const std::optional<CharacterModel>& character = client.character();
    return inventoryItemsForDisplay(client.inventoryItems(), character ? &*character : nullptr);
}

namespace {

// Returns a copy, so the result stays valid after a temporary list is gone.
template <typename Items>
std::optional<InventoryItemModel> firstWithInstanceId(const Items& items, const QString& instanceId)
{
    const auto found = std::find_if(items.cbegin(), items.cend(), [&instanceId](const InventoryItemModel& item) {
        return item.instanceId == instanceId;
    });
    if (found == items.cend())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<InventoryItemModel> itemWithInstanceId(const QList<InventoryItemModel>& items, const QString& instanceId)
{
    return firstWithInstanceId(items, instanceId);
}

std::optional<InventoryItemModel> itemWithInstanceId(const RecordList<InventoryItemModel>& items,
                                                     const QString& instanceId)
{
    return firstWithInstanceId(items, instanceId);
}

QString shopItemName(const QString& itemId)
{
    static const QHash<QString, QString> kNames{
        {u"traveler-ration"_s, u"旅人の保存食"_s},
        {u"additional-bag"_s, u"追加カバン"_s},
        {u"starter-weapon"_s, u"鉄の短剣"_s},
        {u"starter-armor"_s, u"革鎧"_s},
        {u"starter-accessory"_s, u"革紐のお守り"_s},
        {u"starter-guidebook"_s, u"初歩の必殺指南書"_s},
        {u"starter-spellbook"_s, u"スパークの魔法書"_s},
    };
    // The id is its own default, so an unknown item shows its id rather than an empty name.
    return kNames.value(itemId, itemId);
}

} // namespace ov
